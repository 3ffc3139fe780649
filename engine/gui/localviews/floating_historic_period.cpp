#include "engine/gui/localviews/floating_historic_period.h"

#include <cmath>
#include <memory>

#include "platform/win/clock.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingHistoricPeriod2, CHistoricWindowBase)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_COMMAND(kDateCommand, OnDateChanged)
END_MESSAGE_MAP()

CFloatingHistoricPeriod2::CFloatingHistoricPeriod2(CProviderGridServices services)
    : CHistPeriodGrids(services),
      CHistoricWindowBase(std::move(services)),
      // Yesterday: the last day whose bars can be complete.
      m_date(std::floor(jov::Clock::OleNow()) - 1) {}

CFloatingHistoricPeriod2::~CFloatingHistoricPeriod2() {
    // The grids' faces live in the tab window's pages: they go before the tab window.
    for (CProviderGridCtrl* grid : AllGrids()) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingHistoricPeriod2::OnCreate(WPARAM, LPARAM) {
    if (!CreateHistoricToolBar(kPeriodToolBarId)) return -1;
    // A weekend has no bars: the window starts on the Friday before.
    m_date = CGridHistoricPeriod::FirstDayOfPeriod(GetDay(), L'D');
    m_wndToolBar.ReplaceButton(kDateCommand,
                               std::make_unique<CBCGPToolbarDateTimeCtrl>(kDateCommand, kDatePickerWidth));
    if (CBCGPToolbarDateTimeCtrl* picker = GetDatePicker()) picker->SetTime(m_date);
    TakeDefaultSource();
    FillSourceCombo();
    InitGrids();
    ShowPeriodGrids(m_strSource, GetDay());
    AddGridTabs(*this);
    m_wndToolBar.AdjustLayout();
    return 0;
}

void CFloatingHistoricPeriod2::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!GetTabWnd().IsCreated()) CreateTabWindow();
}

void CFloatingHistoricPeriod2::SetSourceAndDate(const CString& sourceName, long day) {
    const CString name = sourceName.IsEmpty() ? m_strSource : sourceName;
    const bool changed = day != 0 && day != GetDay();
    if (changed) m_date = static_cast<double>(day);
    if (CBCGPToolbarDateTimeCtrl* picker = GetDatePicker()) picker->SetTime(m_date);
    if (name != m_strSource || changed) {
        StoreSource(name);
        FillSourceCombo();
        ShowPeriodGrids(m_strSource, GetDay());
    } else {
        RequeryGrids();
    }
    m_wndToolBar.AdjustLayout();
}

void CFloatingHistoricPeriod2::OnDateChanged() {
    const CBCGPToolbarDateTimeCtrl* picker = GetDatePicker();
    if (!picker || picker->GetTime() <= 0) return;
    const auto picked = static_cast<long>(std::floor(picker->GetTime()));
    if (picked != GetDay()) SetSourceAndDate(m_strSource, picked);
}

void CFloatingHistoricPeriod2::OnSourceSelected() {
    const CString chosen = ChosenSource();
    if (!chosen.IsEmpty() && chosen != m_strSource) SetSourceAndDate(chosen, 0);
}
