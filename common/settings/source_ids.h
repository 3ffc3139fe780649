#pragma once
// Source ids and names. A source is known by an id in one of two numberings: real-time ids
// (1 to 22, 2000 to 2005) for day quotes and streams, historic ids (1000 to 1037) for the local
// historical databases. One name can stand in both (IQFEED is 7 and 1003), so a name is only
// ever converted together with the numbering in force.

#include "common/settings/source_list.h"
#include "platform/win/cstring.h"

// The historic ids of the history sources (1000 is none; 1014 and 1026 are unused).
inline constexpr int kHistoricSourceNone = 1000;
inline constexpr int kHistoricSourceYahoo = 1001;
inline constexpr int kHistoricSourceTradier = 1002;
inline constexpr int kHistoricSourceIqFeed = 1003;
inline constexpr int kHistoricSourceIb = 1004;
inline constexpr int kHistoricSourceTda = 1005;
inline constexpr int kHistoricSourcePolygon = 1006;
inline constexpr int kHistoricSourceStockwatch = 1007;
inline constexpr int kHistoricSourceStockwatchCanada = 1008;
inline constexpr int kHistoricSourcePremiumDataUs = 1009;
inline constexpr int kHistoricSourcePremiumDataAsx = 1010;
inline constexpr int kHistoricSourcePremiumDataSgx = 1011;
inline constexpr int kHistoricSourcePremiumDataFutures = 1012;
inline constexpr int kHistoricSourcePremiumDataForex = 1013;
inline constexpr int kHistoricSourceNorgateUs = 1015;
inline constexpr int kHistoricSourceNorgateAu = 1016;
inline constexpr int kHistoricSourceNorgateWorldIndices = 1017;
inline constexpr int kHistoricSourceNorgateEconomic = 1018;
inline constexpr int kHistoricSourceNorgateUsIndices = 1019;
inline constexpr int kHistoricSourceNorgateAuIndices = 1020;
inline constexpr int kHistoricSourceNorgateForex = 1021;
inline constexpr int kHistoricSourceNorgateContinuousFutures = 1022;
inline constexpr int kHistoricSourceNorgateCashCommodities = 1023;
inline constexpr int kHistoricSourceNorgateFutures = 1024;
inline constexpr int kHistoricSourceTiingo = 1025;
inline constexpr int kHistoricSourceETrade = 1027;
inline constexpr int kHistoricSourceSchwab = 1028;
inline constexpr int kHistoricSourceBarChart = 1029;
inline constexpr int kHistoricSourceProfitScore = 1030;
inline constexpr int kHistoricSourceEodhd = 1031;
inline constexpr int kHistoricSourceJov2 = 1032;
inline constexpr int kHistoricSourceNorgateAuWarrants = 1033;
inline constexpr int kHistoricSourceNorgateAuOptions = 1034;  // exchange-traded options
inline constexpr int kHistoricSourceNorgateCanada = 1035;
inline constexpr int kHistoricSourceNorgateCanadaIndices = 1036;
inline constexpr int kHistoricSourceFmp = 1037;

// The numbering argument of GetSourceIdByName.
inline constexpr int kHistoricNumbering = 0;
inline constexpr int kRealtimeNumbering = 1;

// Results of GetInvalidSymbolCharacters, the answer statuses a request carries.
inline constexpr int kSymbolAccepted = 0;
inline constexpr int kSymbolInvalid = 2;
inline constexpr int kSymbolNonAscii = 8;

// The name of the list's first entry with the id; else the fixed real-time name (ids 1 to 22,
// "AAII" for 2000 to 2004, "FINDYNAMICS" for 2005); else empty. Historic ids have no fixed
// names.
CString GetSourceName(const CSourceList& list, int id);

// The name a user types for a historic id (1001 "YAHOO", 1031 "EODHD", ...); empty for an id
// that no history source answers under a name (1000, 1006, 1014, ...).
CString GetHistoricSourceName(int id);

// The id of an exact, case-sensitive name in the numbering: kRealtimeNumbering ("" gives 0) or
// kHistoricNumbering ("" gives 1000); -1 for an unknown name or numbering.
int GetSourceIdByName(const CString& name, int numbering);

// Whether a ticker symbol's characters and length suit a source (id of either numbering):
// kSymbolAccepted, kSymbolInvalid, or kSymbolNonAscii for a character above 127.
int GetInvalidSymbolCharacters(const CString& symbol, int sourceId);

// Whether the symbol follows the North American trading day under the source's symbol
// conventions (Yahoo 1 and EODHD 16; false for every other source).
bool IsSymbolSupported(const CString& symbol, int sourceId);

// The source id of a name for a request kind (the kind numbering of GetRequestKind): kinds 0 and
// 7 the historic ids ("" gives 1000); kinds 1, 2 and 8 the real-time ids ("" gives 0, "<UNUSED>"
// 4); kind 3 the AAII database, 2000 + number for 0 to 4, else 2000; kind 6 2005; any other
// kind, or an unknown name, -1.
int GetSourceIdForRequestKind(const CString& name, int requestKind, int number);
