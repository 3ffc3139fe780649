#include "engine/gui/providerviews/floating_eodhd2.h"

#include <array>
#include <utility>

#include "engine/gui/grids/grid_eodhd_constituents.h"
#include "engine/gui/grids/grid_eodhd_earnings.h"
#include "engine/gui/grids/grid_eodhd_statements.h"
#include "engine/gui/grids/grid_insiders.h"
#include "engine/gui/grids/grid_market_cap.h"
#include "engine/gui/grids/grid_options.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_historic_divsplits.h"
#include "engine/gui/window_resources.h"

namespace {

using Row = CFloatingEODHD2::Row;
using Kind = CProviderOtherView::Kind;
constexpr int kRoot = ProviderTreeRow::kRoot;

const std::array<ProviderTreeRow, Row::kRowCount> kRows = {{
    {L"Summary", nullptr, kRoot, nullptr, nullptr, 0, nullptr, Row::kSummary},
    {L"Summary", nullptr, Row::kSummaryGroup, nullptr, nullptr, 0,
     &MakeSummaryView<CEODHDOtherViews, Kind::Description>},
    {L"Stats", nullptr, Row::kSummaryGroup, nullptr, nullptr, 0,
     &MakeSummaryView<CEODHDOtherViews, Kind::PropertyList>},
    {L"Earnings", nullptr, kRoot},
    {L"Quarterly", L"Earnings(Q)", Row::kEarnings, &MakeViewGrid<CGridEODHDEarnings>,
     CGridEODHDEarnings::kStateKey},
    {L"Annual", L"Earnings(Y)", Row::kEarnings, &MakeViewGrid<CGridEODHDEarningsY>,
     CGridEODHDEarningsY::kStateKey},
    {L"Trend", L"Earnings (Trend)", Row::kEarnings, &MakeViewGrid<CGridEODHDEarningsTrend>,
     CGridEODHDEarningsTrend::kStateKey},
    {L"Financials", nullptr, kRoot},
    {L"Quarterly", nullptr, Row::kFinancials},
    {L"Annual", nullptr, Row::kFinancials},
    {L"Balance Sheet", L"Balance Sheet(Q)", Row::kFinancialsQuarterly,
     &MakeKindGrid<CGridEODHDBalanceSheet, L'b'>, CGridEODHDBalanceSheet::kQuarterlyStateKey},
    {L"Balance Sheet", L"Balance Sheet(Y)", Row::kFinancialsAnnual,
     &MakeKindGrid<CGridEODHDBalanceSheet, L'B'>, CGridEODHDBalanceSheet::kYearlyStateKey},
    {L"Income Statement", L"Income Statement(Q)", Row::kFinancialsQuarterly,
     &MakeKindGrid<CGridEODHDIncomeStatement, L't'>, CGridEODHDIncomeStatement::kQuarterlyStateKey},
    {L"Income Statement", L"Income Statement(Y)", Row::kFinancialsAnnual,
     &MakeKindGrid<CGridEODHDIncomeStatement, L'T'>, CGridEODHDIncomeStatement::kYearlyStateKey},
    {L"Cash Flow", L"Cash Flow(Q)", Row::kFinancialsQuarterly, &MakeKindGrid<CGridEODHDCashFlow, L'c'>,
     CGridEODHDCashFlow::kQuarterlyStateKey},
    {L"Cash Flow", L"Cash Flow(Y)", Row::kFinancialsAnnual, &MakeKindGrid<CGridEODHDCashFlow, L'C'>,
     CGridEODHDCashFlow::kYearlyStateKey},
    {L"Dividends and Splits", nullptr, kRoot},
    {L"Dividends", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridDividends>, L"EODHDDIV"},
    {L"Splits", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridSplits>, L"EODHDSPLITS"},
    {L"Market Cap", nullptr, kRoot},
    {L"Market Cap", nullptr, Row::kMarketCapGroup, &MakeViewGrid<CGridMarketCap>,
     CGridMarketCap::kEODHDStateKey},
    {L"Insider Transactions", nullptr, kRoot},
    {L"Insider Transactions", nullptr, Row::kInsiderTransactionsGroup,
     &MakeKindGrid<CGridInsiderTransactions, CFloatingEODHD2::kSourceId>,
     CGridInsiderTransactions::kEODHDStateKey},
    {L"Historic", nullptr, kRoot},
    {L"Day", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"EODHDHistDay", L'D'},
    {L"Week", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"EODHDHistWeek", L'W'},
    {L"Month", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"EODHDHistMonth", L'M'},
    {L"Options", nullptr, kRoot},
    {L"Option Dates", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionDates>,
     CGridOptionDates::kEODHDStateKey},
    {L"Calls / Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kAll>,
     CGridOptionsAll::kEODHDAllStateKey},
    {L"Calls", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kCalls>,
     CGridOptionsAll::kEODHDCallsStateKey},
    {L"Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kPuts>,
     CGridOptionsAll::kEODHDPutsStateKey},
    {L"Indexes", nullptr, kRoot},
    {L"Constituents", nullptr, Row::kIndexes, &MakeViewGrid<CGridEODHDConstits>,
     CGridEODHDConstits::kStateKey},
    {L"Constituents Historic", L"Constituents (Hist)", Row::kIndexes, &MakeViewGrid<CGridEODHDConstitsHist>,
     CGridEODHDConstitsHist::kStateKey},
}};

const ProviderWindowModel kModel{
    kProviderToolbar, CGridEODHD::kStateKey, L"EODHD Symbols", L"EODHD", &MakeSymbolList<CGridEODHD>, kRows,
    Row::kEarnings,   Row::kSummary};

}  // namespace

CEODHDOtherViews::CEODHDOtherViews(Kind kind, std::int32_t treeIndex, const CProviderGridServices& services)
    : CProviderSummaryView(kind, treeIndex, services, CFloatingEODHD2::kSourceId, EODHDStatsLayout()) {}

CFloatingEODHD2::CFloatingEODHD2(CProviderGridServices services)
    : CProviderWindow(kModel, std::move(services)) {}

const ProviderWindowModel& CFloatingEODHD2::WindowModel() { return kModel; }
