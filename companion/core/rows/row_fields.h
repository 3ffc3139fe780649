#pragma once
// The catalogue ids of a portfolio row's own fields, and of the historical fields its range
// request asks for. The portfolio ids (1000 to 1045) are the grid's columns of the same names.

#include "platform/win/win_types.h"

namespace jov::companion::rows {

inline constexpr LONG kSymbol = 1000;
inline constexpr LONG kSource = 1001;
inline constexpr LONG kPurchaseDate = 1002;
inline constexpr LONG kPurchasePrice = 1003;
inline constexpr LONG kQuantity = 1004;
inline constexpr LONG kFees = 1005;
inline constexpr LONG kCost = 1006;
inline constexpr LONG kValue = 1007;
inline constexpr LONG kGain = 1008;
inline constexpr LONG kGainPercent = 1009;
inline constexpr LONG kSellDate = 1010;
inline constexpr LONG kSellPrice = 1011;
inline constexpr LONG kRealizedValue = 1012;
inline constexpr LONG kSellGain = 1013;
inline constexpr LONG kSellGainPercent = 1014;
inline constexpr LONG kHighestClose = 1015;
inline constexpr LONG kTrailingStop = 1016;
inline constexpr LONG kSellFees = 1018;
inline constexpr LONG kHighAlert = 1019;
inline constexpr LONG kLowAlert = 1020;
inline constexpr LONG kTrailingStopAlert = 1021;
inline constexpr LONG kHistoricSymbol = 1022;
inline constexpr LONG kHistoricSource = 1023;
inline constexpr LONG kCustomText1 = 1024;
inline constexpr LONG kCustomValue1 = 1025;
inline constexpr LONG kLowestClose = 1026;
inline constexpr LONG kShort = 1027;
inline constexpr LONG kEquityType = 1033;
inline constexpr LONG kFreezeWhenSold = 1040;
inline constexpr LONG kCustomText2 = 1041;
inline constexpr LONG kCustomValue2 = 1042;
inline constexpr LONG kDayGain = 1043;
inline constexpr LONG kHighAlertDistance = 1044;
inline constexpr LONG kLowAlertDistance = 1045;

// Quote fields the row itself reads.
inline constexpr LONG kLastPrice = 100;
inline constexpr LONG kChange = 101;

// Historical fields: the previous close, and the range values between the purchase and the sell
// date, in the order the range request asks for them.
inline constexpr LONG kPreviousClose = 10000;
inline constexpr LONG kRangeHighestClose = 10021;
inline constexpr LONG kRangeLowestClose = 10022;
inline constexpr LONG kRangeHighestHigh = 10034;
inline constexpr LONG kRangeLowestLow = 10035;
inline constexpr LONG kRangeHighestHighDate = 10036;
inline constexpr LONG kRangeLowestLowDate = 10037;
inline constexpr LONG kRangeHighestCloseDate = 10038;
inline constexpr LONG kRangeLowestCloseDate = 10039;
inline constexpr LONG kRangeHighestVolume = 10044;
inline constexpr LONG kRangeLowestVolume = 10045;
inline constexpr LONG kRangeHighestVolumeDate = 10046;
inline constexpr LONG kRangeLowestVolumeDate = 10047;

}  // namespace jov::companion::rows
