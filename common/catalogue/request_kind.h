#pragma once
// The request kind of a field id, taken from the id's range alone. The request router sends a
// request by the kind of its first row's field id: kinds 1, 2, 3 and 6 to the day-quote handler,
// 8 to the portfolio handler, 0, 4, 5 and 7 to the historical thread.

#include "platform/win/win_types.h"

// The request kinds GetRequestKind gives: history, its indicators and the fundamentals
// (10000-79999, 100000-399999); day quotes; intraday quote fields (5000-9999, ids below 50); the
// AAII database; portfolio columns (1000-4999); FinDynamics facts and estimates; intraday
// history and its indicators (80000-99999); broker positions (400000 and above).
inline constexpr int kRequestKindHistory = 0;
inline constexpr int kRequestKindQuote = 1;
inline constexpr int kRequestKindIntraday = 2;
inline constexpr int kRequestKindAaii = 3;
inline constexpr int kRequestKindPortfolio = 4;
inline constexpr int kRequestKindFinDynamics = 6;
inline constexpr int kRequestKindIntradayHistory = 7;
inline constexpr int kRequestKindPosition = 8;

// -1 gives 4; ids below 1000: 136 and 137 give 3, 219 and 220 give 6, other ids below 50 give 2,
// the rest 1; 1000-4999: 1029 and 1030 give 1, the rest 4; 5000-9999 give 2; 10000-79999 give 0;
// 80000-99999 give 7; 100000-399999 give 0; 400000 and above give 8.
int GetRequestKind(LONG fieldId);

// The quote field that answers a daily history field asked for without a date (its "quote twin"):
// 10000 -> 100, 10001 -> 102, 10002 -> 103, 10003 -> 104, 10004 -> 105, 10005 -> 106,
// 10006 -> 101, 10007 -> 115, 10049 -> 209; 0 for every other id.
int QuoteTwinOf(LONG fieldId);
