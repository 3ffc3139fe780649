#pragma once
// CFloatingFMP: what the FMP updater stored for one symbol: its description and statistics,
// earnings, estimates and analyst ratings, key metrics, ratios and growth, financial statements,
// dividends and splits, market capitalisation, insider transactions and daily, weekly and monthly
// bars.

#include <cstdint>

#include "engine/gui/providerviews/provider_summary_view.h"
#include "engine/gui/providerviews/provider_window.h"

// The description and "Stats" views over the FMP database's Summary and HistStats tables.
class CFMPOtherViews : public CProviderSummaryView {
  public:
    CFMPOtherViews(Kind kind, std::int32_t treeIndex, const CProviderGridServices& services);
};

class CFloatingFMP : public CProviderWindow {
  public:
    // The FMP database's source id.
    static constexpr std::int32_t kSourceId = 1037;

    // The tree's rows, in order.
    enum Row {
        kSummaryGroup,
        kSummary,
        kStats,
        kEarnings,
        kEarningsQuarterly,
        kEstimates,
        kAnalystRatings,
        kRatiosGrowth,
        kRatiosQuarterly,
        kRatiosAnnual,
        kKeyMetricsQuarterly,
        kKeyMetricsAnnual,
        kRatiosOfQuarter,
        kRatiosOfYear,
        kFinancialGrowthQuarterly,
        kFinancialGrowthAnnual,
        kBalanceSheetGrowthQuarterly,
        kBalanceSheetGrowthAnnual,
        kIncomeStatementGrowthQuarterly,
        kIncomeStatementGrowthAnnual,
        kCashFlowGrowthQuarterly,
        kCashFlowGrowthAnnual,
        kFinancials,
        kFinancialsQuarterly,
        kFinancialsAnnual,
        kBalanceSheetQuarterly,
        kBalanceSheetAnnual,
        kIncomeStatementQuarterly,
        kIncomeStatementAnnual,
        kCashFlowQuarterly,
        kCashFlowAnnual,
        kDividendsAndSplits,
        kDividends,
        kSplits,
        kMarketCapGroup,
        kMarketCap,
        kInsiderTransactionsGroup,
        kInsiderTransactions,
        kHistoric,
        kDay,
        kWeek,
        kMonth,
        kRowCount
    };

    explicit CFloatingFMP(CProviderGridServices services = CProviderGridServices::FromEngine());

    static const ProviderWindowModel& WindowModel();
};
