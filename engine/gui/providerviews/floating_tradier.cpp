#include "engine/gui/providerviews/floating_tradier.h"

#include <array>
#include <utility>

#include "engine/gui/grids/grid_options.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_historic_divsplits.h"
#include "engine/gui/window_resources.h"

namespace {

using Row = CFloatingTradier::Row;
constexpr int kRoot = ProviderTreeRow::kRoot;

const std::array<ProviderTreeRow, Row::kRowCount> kRows = {{
    {L"Dividends and Splits", nullptr, kRoot},
    {L"Dividends", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridDividends>, L"TRADIERDIV"},
    {L"Splits", nullptr, Row::kDividendsAndSplits, &MakeViewGrid<CGridSplits>, L"TRADIERSPLITS"},
    {L"Historic", nullptr, kRoot},
    {L"Day", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"TRADIERHistDay", L'D'},
    {L"Week", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"TRADIERHistWeek", L'W'},
    {L"Month", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"TRADIERHistMonth", L'M'},
    {L"Options", nullptr, kRoot},
    {L"Option Dates", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionDates>,
     CGridOptionDates::kTradierStateKey},
    {L"Calls / Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kAll>,
     CGridOptionsAll::kTradierAllStateKey},
    {L"Calls", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kCalls>,
     CGridOptionsAll::kTradierCallsStateKey},
    {L"Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kPuts>,
     CGridOptionsAll::kTradierPutsStateKey},
}};

const ProviderWindowModel kModel{
    kProviderToolbar, CGridTradier::kStateKey, L"Tradier", L"TRADIER", &MakeSymbolList<CGridTradier>, kRows,
    Row::kOptions,    Row::kOptionDates};

}  // namespace

CFloatingTradier::CFloatingTradier(CProviderGridServices services)
    : CProviderWindow(kModel, std::move(services)) {}

const ProviderWindowModel& CFloatingTradier::WindowModel() { return kModel; }
