#include "engine/gui/providerviews/floating_fmp.h"

#include <array>
#include <utility>

#include "engine/gui/grids/grid_fmp_earnings.h"
#include "engine/gui/grids/grid_fmp_growth.h"
#include "engine/gui/grids/grid_fmp_metrics.h"
#include "engine/gui/grids/grid_fmp_statements.h"
#include "engine/gui/grids/grid_insiders.h"
#include "engine/gui/grids/grid_market_cap.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_historic_divsplits.h"
#include "engine/gui/window_resources.h"

namespace {

using Row = CFloatingFMP::Row;
using Kind = CProviderOtherView::Kind;
constexpr int kRoot = ProviderTreeRow::kRoot;

// The growth and statement grids read the quarterly table for their own lower-case letter and
// the annual one for any other: "Income Statement Growth(Y)" is made with 'T' and reads the annual
// growth table.
const std::array<ProviderTreeRow, Row::kRowCount> kRows = {{
    {L"Summary", nullptr, kRoot, nullptr, nullptr, 0, nullptr, Row::kSummary},
    {L"Summary", nullptr, Row::kSummaryGroup, nullptr, nullptr, 0,
     &MakeSummaryView<CFMPOtherViews, Kind::Description>},
    {L"Stats", nullptr, Row::kSummaryGroup, nullptr, nullptr, 0,
     &MakeSummaryView<CFMPOtherViews, Kind::PropertyList>},
    {L"Earnings", nullptr, kRoot, nullptr, nullptr, 0, nullptr, ProviderTreeRow::kNoRow,
     Row::kEarningsQuarterly},
    {L"Quarterly", L"Earnings(Q)", Row::kEarnings, &MakeViewGrid<CGridFMPEarnings>,
     CGridFMPEarnings::kStateKey},
    {L"Estimates", nullptr, Row::kEarnings, &MakeViewGrid<CGridFMPEstimates>, CGridFMPEstimates::kStateKey},
    {L"Analyst Ratings", nullptr, Row::kEarnings, &MakeViewGrid<CGridFMPAnalystRatings>,
     CGridFMPAnalystRatings::kStateKey},
    {L"Ratios / Growth", nullptr, kRoot},
    {L"Quarterly", nullptr, Row::kRatiosGrowth},
    {L"Annual", nullptr, Row::kRatiosGrowth},
    {L"Key Metrics", L"Key Metrics(Q)", Row::kRatiosQuarterly, &MakeKindGrid<CGridFMPKeyMetrics, L'u'>,
     CGridFMPKeyMetrics::kQuarterlyStateKey},
    {L"Key Metrics", L"Key Metrics(Y)", Row::kRatiosAnnual, &MakeKindGrid<CGridFMPKeyMetrics, L'U'>,
     CGridFMPKeyMetrics::kYearlyStateKey},
    {L"Ratios", L"Ratios(Q)", Row::kRatiosQuarterly, &MakeKindGrid<CGridFMPRatios, L'r'>,
     CGridFMPRatios::kQuarterlyStateKey},
    {L"Ratios", L"Ratios(Y)", Row::kRatiosAnnual, &MakeKindGrid<CGridFMPRatios, L'R'>,
     CGridFMPRatios::kYearlyStateKey},
    {L"Financial Growth", L"Financial Growth(Q)", Row::kRatiosQuarterly,
     &MakeKindGrid<CGridFMPGrowthFinancials, L'k'>, CGridFMPGrowthFinancials::kQuarterlyStateKey},
    {L"Financial Growth", L"Financial Growth(Y)", Row::kRatiosAnnual,
     &MakeKindGrid<CGridFMPGrowthFinancials, L'K'>, CGridFMPGrowthFinancials::kYearlyStateKey},
    {L"Balance Sheet Growth", L"Balance Sheet Growth(Q)", Row::kRatiosQuarterly,
     &MakeKindGrid<CGridFMPGrowthBS, L'g'>, CGridFMPGrowthBS::kQuarterlyStateKey},
    {L"Balance Sheet Growth", L"Balance Sheet Growth(Y)", Row::kRatiosAnnual,
     &MakeKindGrid<CGridFMPGrowthBS, L'G'>, CGridFMPGrowthBS::kYearlyStateKey},
    {L"Income Statement Growth", L"Income Statement Growth(Q)", Row::kRatiosQuarterly,
     &MakeKindGrid<CGridFMPGrowthIS, L'j'>, CGridFMPGrowthIS::kQuarterlyStateKey},
    {L"Income Statement Growth", L"Income Statement Growth(Y)", Row::kRatiosAnnual,
     &MakeKindGrid<CGridFMPGrowthIS, L'T'>, CGridFMPGrowthIS::kYearlyStateKey},
    {L"Cash Flow Growth", L"Cash Flow Growth(Q)", Row::kRatiosQuarterly,
     &MakeKindGrid<CGridFMPGrowthCF, L'h'>, CGridFMPGrowthCF::kQuarterlyStateKey},
    {L"Cash Flow Growth", L"Cash Flow Growth(Y)", Row::kRatiosAnnual, &MakeKindGrid<CGridFMPGrowthCF, L'H'>,
     CGridFMPGrowthCF::kYearlyStateKey},
    {L"Financials", nullptr, kRoot},
    {L"Quarterly", nullptr, Row::kFinancials},
    {L"Annual", nullptr, Row::kFinancials},
    {L"Balance Sheet", L"Balance Sheet(Q)", Row::kFinancialsQuarterly,
     &MakeKindGrid<CGridFMPBalanceSheet, L'b'>, CGridFMPBalanceSheet::kQuarterlyStateKey},
    {L"Balance Sheet", L"Balance Sheet(Y)", Row::kFinancialsAnnual, &MakeKindGrid<CGridFMPBalanceSheet, L'B'>,
     CGridFMPBalanceSheet::kYearlyStateKey},
    {L"Income Statement", L"Income Statement(Q)", Row::kFinancialsQuarterly,
     &MakeKindGrid<CGridFMPIncomeStatement, L't'>, CGridFMPIncomeStatement::kQuarterlyStateKey},
    {L"Income Statement", L"Income Statement(Y)", Row::kFinancialsAnnual,
     &MakeKindGrid<CGridFMPIncomeStatement, L'T'>, CGridFMPIncomeStatement::kYearlyStateKey},
    {L"Cash Flow", L"Cash Flow(Q)", Row::kFinancialsQuarterly, &MakeKindGrid<CGridFMPCashFlow, L'c'>,
     CGridFMPCashFlow::kQuarterlyStateKey},
    {L"Cash Flow", L"Cash Flow(Y)", Row::kFinancialsAnnual, &MakeKindGrid<CGridFMPCashFlow, L'C'>,
     CGridFMPCashFlow::kYearlyStateKey},
    {L"Dividends and Splits", nullptr, kRoot},
    {L"Dividends", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridDividends>, L"FMPDIV"},
    {L"Splits", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridSplits>, L"FMPSPLITS"},
    {L"Market Cap", nullptr, kRoot},
    {L"Market Cap", nullptr, Row::kMarketCapGroup, &MakeViewGrid<CGridMarketCap>,
     CGridMarketCap::kFMPStateKey},
    {L"Insider Transactions", nullptr, kRoot},
    {L"Insider Transactions", nullptr, Row::kInsiderTransactionsGroup,
     &MakeKindGrid<CGridInsiderTransactions, CFloatingFMP::kSourceId>,
     CGridInsiderTransactions::kFMPStateKey},
    {L"Historic", nullptr, kRoot},
    {L"Day", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"FMPHistDay", L'D'},
    {L"Week", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"FMPHistWeek", L'W'},
    {L"Month", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"FMPHistMonth", L'M'},
}};

// No group opens with the window.
const ProviderWindowModel kModel{
    kFMPProviderToolbar,     CGridFMP::kStateKey, L"FMP Symbols", L"FMP", &MakeSymbolList<CGridFMP>, kRows,
    ProviderTreeRow::kNoRow, Row::kSummary};

}  // namespace

CFMPOtherViews::CFMPOtherViews(Kind kind, std::int32_t treeIndex, const CProviderGridServices& services)
    : CProviderSummaryView(kind, treeIndex, services, CFloatingFMP::kSourceId, FMPStatsLayout()) {}

CFloatingFMP::CFloatingFMP(CProviderGridServices services) : CProviderWindow(kModel, std::move(services)) {}

const ProviderWindowModel& CFloatingFMP::WindowModel() { return kModel; }
