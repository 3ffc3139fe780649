#pragma once
// The column tables of the FMP database's own tables. The period tables: per kind a quarterly and a yearly
// table of the same columns (Symbol, L_Date, period, then one double per FMP member of the column's name).
// The quarterly field ids sit on the columns; a yearly id is its quarterly id plus 100000.

#include "engine/fundamentals/eodhd_layout.h"

namespace fmp_layouts {
extern const CEODHDLayout kRatios;
extern const CEODHDLayout kKeyMetrics;
extern const CEODHDLayout kGrowthFinancials;
extern const CEODHDLayout kGrowthBalanceSheet;
extern const CEODHDLayout kGrowthIncomeStatement;
extern const CEODHDLayout kGrowthCashFlow;
// Single tables keyed by the fiscal period end.
extern const CEODHDLayout kEstimates;
extern const CEODHDLayout kAnalystRatings;
// The symbol table (keyed by symbol) and the bulk splits (symbol and day).
extern const CEODHDLayout kFMPSymbols;
extern const CEODHDLayout kBulkSplits;
}  // namespace fmp_layouts
