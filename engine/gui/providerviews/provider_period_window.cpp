#include "engine/gui/providerviews/provider_period_window.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/gui/window_resources.h"
#include "platform/win/clock.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/resources.h"

BEGIN_MESSAGE_MAP(CProviderPeriodWindow, CFloatingTabWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_COMMAND(kDateCommand, OnDateChanged)
ON_COMMAND(kRequeryCommand, RequeryAll)
ON_COMMAND(kAddSymbolsCommand, AddSymbols)
END_MESSAGE_MAP()

namespace {

using namespace jov::win;
using Window = CProviderPeriodWindow;

// The date control's place, requery, add symbols, the field chooser.
constexpr std::array<UINT, 4> kToolbarButtons = {Window::kDateCommand, Window::kRequeryCommand,
                                                 Window::kAddSymbolsCommand,
                                                 CFloatingTabWindow::kFieldChooserCommand};
constexpr std::array kToolbars = {ToolbarResource{Window::kToolBarId, 1, 16, 15, kToolbarButtons}};
constexpr ResourceModule kModule{L"jovEng1 provider period windows", {}, {}, {}, kToolbars, {}};

void EnsurePeriodWindowResources() {
    static std::once_flag added;
    std::call_once(added, [] { AddResourceModule(kModule); });
}

}  // namespace

CProviderPeriodWindow::CProviderPeriodWindow(const wchar_t* defaultSource, CProviderGridServices services,
                                             DayQueue queueDay, CGridEODHDPeriod& dayGrid,
                                             const wchar_t* dayKey, std::vector<MonthTab> monthTabs)
    : m_defaultSource(defaultSource),
      m_services(std::move(services)),
      m_queueDay(std::move(queueDay)),
      m_dayGrid(dayGrid),
      m_dayKey(dayKey),
      m_monthTabs(std::move(monthTabs)),
      m_nSourceId(dayGrid.GetSourceId()),
      // Yesterday: the last day whose bulk data can be complete.
      m_date(std::floor(jov::Clock::OleNow()) - 1) {
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
}

CProviderPeriodWindow::~CProviderPeriodWindow() {
    // The grids' faces live in the tab window's pages: they go before the tab window.
    for (CProviderGridCtrl* grid : AllGrids()) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
    if (m_hWnd) DestroyWindow();
}

std::vector<CProviderGridCtrl*> CProviderPeriodWindow::AllGrids() const {
    std::vector<CProviderGridCtrl*> grids = {&m_dayGrid};
    for (const MonthTab& tab : m_monthTabs) grids.push_back(tab.grid);
    return grids;
}

LRESULT CProviderPeriodWindow::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    EnsurePeriodWindowResources();
    if (!CreateToolBar(kToolBarId)) return -1;
    // A weekend has no bulk data: the window starts on the Friday before.
    m_date = CGridEODHDPeriod::WeekdayOnOrBefore(GetDay());
    m_wndToolBar.ReplaceButton(kDateCommand,
                               std::make_unique<CBCGPToolbarDateTimeCtrl>(kDateCommand, kDatePickerWidth));
    if (CBCGPToolbarDateTimeCtrl* picker = GetDatePicker()) picker->SetTime(m_date);
    if (m_strSource.IsEmpty()) StoreSource(m_defaultSource);
    m_dayGrid.m_strLayoutKey = m_dayKey;
    m_dayGrid.InitGrid();
    for (const MonthTab& tab : m_monthTabs) {
        tab.grid->m_strLayoutKey = tab.layoutKey;
        tab.grid->InitGrid();
    }
    ShowGrids();
    AddGridTab(&m_dayGrid, L"Day");
    for (const MonthTab& tab : m_monthTabs) AddGridTab(tab.grid, tab.label);
    RedrawAll();
    return 0;
}

void CProviderPeriodWindow::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!GetTabWnd().IsCreated()) CreateTabWindow();
}

void CProviderPeriodWindow::StoreSource(const CString& sourceName) {
    m_strSource = sourceName;
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(sourceName) : -1;
}

void CProviderPeriodWindow::SetSourceAndDate(const CString& sourceName, long day) {
    const CString name = sourceName.IsEmpty() ? m_strSource : sourceName;
    const bool changed = day != 0 && day != GetDay();
    if (changed) {
        m_date = static_cast<double>(day);
        // The updater decides what it fetches: a day after today has no bulk data yet.
        if (m_queueDay) m_queueDay(static_cast<std::int32_t>(day));
    }
    if (CBCGPToolbarDateTimeCtrl* picker = GetDatePicker()) picker->SetTime(m_date);
    // Names are compared as typed: "fmp" is not "FMP".
    if (name != m_strSource || changed) {
        StoreSource(name);
        ShowGrids();
    } else {
        for (CProviderGridCtrl* grid : AllGrids()) grid->Requery();
    }
    RedrawAll();
}

void CProviderPeriodWindow::ShowGrids() {
    m_dayGrid.SetSourceAndDay(m_strSource, GetDay());
    for (const MonthTab& tab : m_monthTabs) tab.grid->SetSourceAndMonth(m_strSource, GetDay());
}

void CProviderPeriodWindow::RequeryAllGrids() {
    for (CProviderGridCtrl* grid : AllGrids()) grid->Requery();
    RedrawAll();
}

void CProviderPeriodWindow::OnDateChanged() {
    const CBCGPToolbarDateTimeCtrl* picker = GetDatePicker();
    if (!picker || picker->GetTime() <= 0 || picker->GetTime() == m_date) return;
    SetSourceAndDate(m_strSource, static_cast<long>(std::floor(picker->GetTime())));
}

void CProviderPeriodWindow::RedrawAll() {
    m_wndToolBar.AdjustLayout();
    GetMiniFrame().LayOutBody();
}
