#include "engine/gui/localviews/floating_sqn.h"

#include <algorithm>
#include <utility>

#include "engine/gui/window_resources.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingSQN, CFloatingTabWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_DESTROY()
ON_COMMAND(kRefreshCommand, Refresh)
ON_COMMAND(kAddSymbolCommand, PostAddSymbols)
END_MESSAGE_MAP()

using jov::ui::CBCGPChartVisualObject;

namespace {

constexpr int kMargin = 10;
constexpr int kGaugeHeight = 40;

std::unique_ptr<CjovBCGPChart> SampleChart(jov::ui::ChartKind kind, std::initializer_list<double> values) {
    auto chart = std::make_unique<CjovBCGPChart>();
    chart->SetChartKind(kind);
    chart->SetLegendPosition(jov::ui::kLegendNone);
    const int series = chart->CreateSeries(L"Series 1");
    for (const double value : values) chart->AddDataPoint(series, value);
    return chart;
}

}  // namespace

CFloatingSQN::CFloatingSQN(CSQNGridServices services) : m_services(std::move(services)) {
    // Before another tab shows: the list's chooser goes, the toolbar and the multi test are laid
    // out again.
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { OnChangingActiveTab(tab); });
    m_wndMultiTest.SetOnResized([this] { LayoutMultiTest(); });
}

CFloatingSQN::~CFloatingSQN() {
    if (m_hWnd) DestroyWindow();
    // The list goes with this object, before the tabbed base that lists it.
    ForgetGrid(m_pGrid.get());
}

LRESULT CFloatingSQN::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    CreateToolBar(kSQNToolbar);
    if (m_wndTabs.GetTabsNum() > 0) return 0;  // made before: the tabs and the list stay
    m_pGrid = std::make_unique<CGridSQN>(m_services);
    m_pGrid->m_strLayoutKey = CGridSQN::kStateKey;
    m_pGrid->InitGrid();
    AddGridTab(m_pGrid.get(), L"SQN View");
    m_wndSQNChart.CreateCustomChart(RUNTIME_CLASS(CChartSQN));
    AddGridTab(nullptr, L"SQN Chart");
    m_wndTestChart.CreateCustomChart(RUNTIME_CLASS(CChartTest));
    if (CChartTest* test = GetTestChart()) BuildSampleSQNChart(*test);
    AddGridTab(nullptr, L"Test Chart");
    BuildMultiTest();
    AddGridTab(nullptr, L"Multi Test");
    m_wndTabs.SetActiveTab(kListTab);
    LayoutMultiTest();
    return 0;
}

void CFloatingSQN::CreateFaces() {
    CFloatingTabWindow::CreateFaces();
    if (m_wndTabs.IsCreated() || !CreateTabWindow()) return;
    m_wndSQNChart.Create(m_wndTabs.GetTabHost(kSQNChartTab));
    m_wndTestChart.Create(m_wndTabs.GetTabHost(kTestChartTab));
    m_wndMultiTest.Create(m_wndTabs.GetTabHost(kMultiTestTab));
    LayoutMultiTest();
}

void CFloatingSQN::OnDestroy() {
    // The faces live in the tab pages of the body: they go before the frame.
    if (m_pGrid) {
        m_pGrid->HideColumnsChooser();
        m_pGrid->GetView().Destroy();
    }
    m_wndSQNChart.Destroy();
    m_wndTestChart.Destroy();
    m_wndMultiTest.Destroy();
    m_wndTabs.DestroyView();
    CFloatingTabWindow::OnDestroy();
}

CChartSQN* CFloatingSQN::GetSQNChart() { return dynamic_cast<CChartSQN*>(m_wndSQNChart.GetChart()); }

CChartTest* CFloatingSQN::GetTestChart() { return dynamic_cast<CChartTest*>(m_wndTestChart.GetChart()); }

void CFloatingSQN::Refresh() {
    if (!m_pGrid) return;
    m_pGrid->Refresh();
    m_pGrid->RefreshCachedRows();
    if (CChartSQN* chart = GetSQNChart()) m_pGrid->FillSQNChart(*chart);
    if (CChartTest* test = GetTestChart()) BuildSampleSQNChart(*test);
    m_wndToolBar.AdjustLayout();
    m_wndSQNChart.Redraw();
    m_wndTestChart.Redraw();
    LayoutMultiTest();
}

void CFloatingSQN::OnChangingActiveTab(int tab) {
    ActivateTabGrid(tab);
    m_wndToolBar.AdjustLayout();
    LayoutMultiTest();
}

void CFloatingSQN::BuildMultiTest() {
    jov::ui::CBCGPVisualContainer& container = m_wndMultiTest.GetVisualContainer();
    container.RemoveAll();
    container.AddGauge(jov::ui::CBCGPTextGaugeImpl{L"Container:", L"Arial", 20, false, RECT{}});
    container.AddChart(SampleChart(jov::ui::ChartKind::Pie, {30, 20, 15, 35}));
    container.AddChart(SampleChart(jov::ui::ChartKind::Column, {5, 8, 3, 6, 9}));
    std::unique_ptr<CjovBCGPChart> test = SampleChart(jov::ui::ChartKind::Line, {4, 7, 5, 9, 6, 8});
    test->SetChartTitle(L"Test");
    test->ShowDataMarkers(true);
    test->ShowDataLabels(true);
    test->SetSeriesOpacity(60);
    container.AddChart(std::move(test));
}

CFloatingSQN::MultiTestRects CFloatingSQN::LayoutMultiTestIn(const RECT& container) {
    MultiTestRects rects;
    const LONG left = container.left + kMargin, right = std::max(left, container.right - kMargin);
    rects.gauge = RECT{left, container.top + kMargin, right, container.top + kMargin + kGaugeHeight};
    const LONG top = rects.gauge.bottom + kMargin;
    const LONG bottom = std::max(top, container.bottom - kMargin);
    const LONG middleY = top + (bottom - top - kMargin) / 2;
    const LONG middleX = left + (right - left - kMargin) / 2;
    rects.charts[0] = RECT{left, top, middleX, middleY};
    rects.charts[1] = RECT{std::min(right, middleX + kMargin), top, right, middleY};
    rects.charts[2] = RECT{left, std::min(bottom, middleY + kMargin), right, bottom};
    return rects;
}

void CFloatingSQN::LayoutMultiTest() {
    jov::ui::CBCGPVisualContainer& container = m_wndMultiTest.GetVisualContainer();
    if (container.IsEmpty()) return;
    const MultiTestRects rects = LayoutMultiTestIn(container.GetRect());
    for (jov::ui::CBCGPTextGaugeImpl& gauge : container.GetGauges()) gauge.rect = rects.gauge;
    std::vector<jov::ui::CBCGPContainerChart>& charts = container.GetCharts();
    for (size_t i = 0; i < charts.size() && i < std::size(rects.charts); ++i)
        charts[i].rect = rects.charts[i];
    m_wndMultiTest.Redraw();
}
