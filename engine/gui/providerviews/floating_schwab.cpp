#include "engine/gui/providerviews/floating_schwab.h"

#include <array>
#include <utility>

#include "engine/gui/grids/grid_options.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/window_resources.h"

namespace {

using Row = CFloatingSchwab::Row;
constexpr int kRoot = ProviderTreeRow::kRoot;

const std::array<ProviderTreeRow, Row::kRowCount> kRows = {{
    {L"Historic", nullptr, kRoot},
    {L"Day", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"SCHWABHistDay", L'D'},
    {L"Week", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"SCHWABHistWeek", L'W'},
    {L"Month", nullptr, Row::kHistoric, &MakeViewGrid<CGridHistoric>, L"SCHWABHistMonth", L'M'},
    {L"Options", nullptr, kRoot},
    {L"Option Dates", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionDates>,
     CGridOptionDates::kSchwabStateKey},
    {L"Calls / Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kAll>,
     CGridOptionsAll::kSchwabAllStateKey},
    {L"Calls", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kCalls>,
     CGridOptionsAll::kSchwabCallsStateKey},
    {L"Puts", nullptr, Row::kOptions, &MakeViewGrid<CGridOptionsAll, CGridOptionsAll::kPuts>,
     CGridOptionsAll::kSchwabPutsStateKey},
}};

const ProviderWindowModel kModel{
    kProviderToolbar, CGridSchwab::kStateKey, L"Schwab", L"SCHWAB", &MakeSymbolList<CGridSchwab>, kRows,
    Row::kOptions,    Row::kOptionDates};

}  // namespace

CFloatingSchwab::CFloatingSchwab(CProviderGridServices services)
    : CProviderWindow(kModel, std::move(services)) {}

const ProviderWindowModel& CFloatingSchwab::WindowModel() { return kModel; }
