#pragma once
// CFloatingEODHD2: what the EODHD updater stored for one symbol: its description and statistics,
// earnings, financial statements, dividends and splits, market capitalisation, insider
// transactions, daily, weekly and monthly bars, option chains and index constituents.

#include <cstdint>

#include "engine/gui/providerviews/provider_summary_view.h"
#include "engine/gui/providerviews/provider_window.h"

// The description and "Stats" views over the EODHD database's Summary and HistStats tables.
class CEODHDOtherViews : public CProviderSummaryView {
  public:
    CEODHDOtherViews(Kind kind, std::int32_t treeIndex, const CProviderGridServices& services);
};

class CFloatingEODHD2 : public CProviderWindow {
  public:
    // The EODHD database's source id.
    static constexpr std::int32_t kSourceId = 1031;

    // The tree's rows, in order.
    enum Row {
        kSummaryGroup,
        kSummary,
        kStats,
        kEarnings,
        kEarningsQuarterly,
        kEarningsAnnual,
        kEarningsTrend,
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
        kOptions,
        kOptionDates,
        kCallsPuts,
        kCalls,
        kPuts,
        kIndexes,
        kConstituents,
        kConstituentsHistoric,
        kRowCount
    };

    explicit CFloatingEODHD2(CProviderGridServices services = CProviderGridServices::FromEngine());

    static const ProviderWindowModel& WindowModel();
};
