#pragma once
// The two requests with which a portfolio row refreshes itself: the day-quote request of its
// quote record (code 1001, one row per field the record takes) and its historical request (code
// 1003: the previous close and, once a purchase date is known, the range values between the
// purchase and the sell date).

#include <span>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CBaseQuote;
class CRequestArray;

// The symbol as the engine is asked for it: blanks, tabs, CR and LF trimmed, upper-cased.
CString RequestSymbol(const CString& symbol);

// An item row: cell 0 the field id, cell 1 the integer 0, cells 2 and 3 a and b, cells 4 to 7
// the integer 0, cells 8 and 9 the double 0.0.
LONG AddValueRow(CRequestArray& request, LONG fieldId, LONG a, LONG b);

// Code 1001 for the record's symbol and source id, one row per field from the record's first
// answered column on, in column order, so that the record can read the answer back. False when
// the array cannot be made.
bool BuildDayQuoteRequest(CRequestArray& request, const CString& symbol, int sourceId);

// The historical fields a row asks for: the previous close alone without a purchase date, else
// the previous close and the twelve range values, in the order the answer is read.
std::span<const LONG> HistoricRequestFields(bool withRange);

// Code 1003 (argument -1) for the symbol and historical source id: the previous close with
// parameter -1, then, when the purchase date is not 0, each range field over the whole days from
// the purchase date to the sell date. False when the array cannot be made.
bool BuildHistoricRequest(CRequestArray& request, const CString& symbol, int sourceId, double purchaseDate,
                          double sellDate);
