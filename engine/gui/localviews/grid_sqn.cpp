#include "engine/gui/localviews/grid_sqn.h"

#include <array>

#include "common/client/request_array.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/localviews/chart_sqn.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kHeaderLines = 2;
constexpr std::int32_t kFrozenColumns = 2;

// Filled by the grid itself: no column sorts or filters through a query.
constexpr std::array<ProviderGridColumn, 9> kColumns = {{
    {L"Date", 0, 110, 0, 100, 300400, kDisplayOnlyField, false, true},
    {L"100 Day SQN", 0, 106, 2, 100, 300401, kDisplayOnlyField},
    {L"Market Type", 0, 101, 0, 150, 300402, kDisplayOnlyField},
    {L"ATR %", 0, 106, 2, 100, 300403, kDisplayOnlyField},
    {L"Name", 0, 101, 0, 150, 300404, kDisplayOnlyField},
    {L"Exchange", 0, 101, 0, 80, 300405, kDisplayOnlyField},
    {L"Last Price", 0, 102, 3, 80, 300406, kDisplayOnlyField},
    {L"Last Trade Time", 0, 109, 0, 100, 300407, kDisplayOnlyField},
    {L"Last Update", 0, 109, 0, 100, 300408, kDisplayOnlyField},
}};

}  // namespace

CSQNGridServices CSQNGridServices::FromEngine() {
    CProviderGridServices engine = CProviderGridServices::FromEngine();
    CSQNGridServices services;
    services.historicReady = [] {
        const CGlobalOptions* options = GetGlobalOptions();
        return options && options->GetLongOption(CHistDBManager::kGridsReadyOption) == 1;
    };
    services.routeRequest = std::move(engine.routeRequest);
    services.useLargerFont = std::move(engine.useLargerFont);
    return services;
}

CGridSQN::CGridSQN(CSQNGridServices services) : m_services(std::move(services)) {}

void CGridSQN::InitGrid() {
    m_bExtendedHeader = true;
    const std::vector<std::int32_t> indexes = AddProviderGridColumns(GetLayout(), kColumns);
    std::int32_t* const columns[] = {&m_nDate,     &m_nSQN,       &m_nMarketType,    &m_nATR,       &m_nName,
                                     &m_nExchange, &m_nLastPrice, &m_nLastTradeTime, &m_nLastUpdate};
    for (size_t i = 0; i < indexes.size(); ++i) *columns[i] = indexes[i];
    FreezeColumns(kFrozenColumns);
    m_bLargerFont = m_services.useLargerFont && m_services.useLargerFont();
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
    Refresh();
}

void CGridSQN::Refresh() {
    ClearRowCache();
    AfterQuery(0);
    if (!m_services.historicReady || !m_services.historicReady()) return;
    RouteFieldRequest(kSQNField, kSQNDays);
    RouteFieldRequest(kAverageTrueRangeField, kAverageTrueRangeDays);
}

void CGridSQN::RouteFieldRequest(LONG fieldId, LONG days) {
    if (!m_services.routeRequest) return;
    CRequestArray request;
    BuildFieldRequest(request, kIndexSymbol, kYahooHistoric, fieldId, kLatestBar, days);
    m_services.routeRequest(request);
}

double CGridSQN::CellNumber(std::int32_t row, std::int32_t column) {
    const GridRow* cells = GetVirtualRow(row);
    if (!cells || column < 0 || static_cast<size_t>(column) >= cells->items.size()) return 0;
    const double* number = cells->items[static_cast<size_t>(column)].m_value.Number();
    return number ? *number : 0;
}

void CGridSQN::FillSQNChart(CChartSQN& chart) {
    chart.SetLegendPosition(jov::ui::kLegendTopRight);
    chart.CleanUpChartData();
    const int sqn = chart.CreateSeries(L"100 Day SQN");
    const int volatility = chart.CreateSeries(L"Volatility");
    int category = 0;
    for (std::int32_t row = GetVirtualRowCount() - 1; row >= 0; --row, ++category) {
        chart.SetCategoryLabel(category, GetCellText(row, m_nDate).text);
        chart.AddDataPoint(sqn, CellNumber(row, m_nSQN));
        chart.AddDataPoint(volatility, CellNumber(row, m_nATR));
    }
    chart.SetupChart();
    chart.SetDirty();
}
