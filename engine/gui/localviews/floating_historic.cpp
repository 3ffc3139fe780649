#include "engine/gui/localviews/floating_historic.h"

#include <algorithm>

#include "platform/ui/floating_frame.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingHistoric2, CHistoricWindowBase)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

namespace {

constexpr const wchar_t* kCaption = L"JOV Historic View";

}  // namespace

CFloatingHistoric2::CFloatingHistoric2(CProviderGridServices services)
    : CHistSymbolGrids(services), CHistoricWindowBase(services), m_list(std::move(services)) {}

CFloatingHistoric2::~CFloatingHistoric2() {
    // The faces go inside out: the tab grids and the tab window in the right pane, the list in
    // the left one, then the splitter, before the frame that holds them.
    for (CProviderGridCtrl* grid : AllGrids()) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
    m_list.GetView().Destroy();
    m_wndSplitter.Destroy();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingHistoric2::OnCreate(WPARAM, LPARAM) {
    if (!CreateHistoricToolBar(kSymbolToolBarId)) return -1;
    TakeDefaultSource();
    FillSourceCombo();
    m_wndSplitter.m_pOwner = this;
    m_wndSplitter.SetResized([this] { AdjustLayout(); });
    m_list.m_strLayoutKey = L"HistListList";
    m_list.SetOwner(&m_link);
    m_list.InitGrid(m_nSourceId);
    InitGrids();
    ShowSymbolGrids(m_strSource, m_strSymbol);
    AddGridTabs(*this);
    RelayoutGrids();
    return 0;
}

void CFloatingHistoric2::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_wndSplitter.IsCreated() || !m_wndSplitter.Create(GetBody())) return;
    m_list.CreateView(m_wndSplitter.GetPane(0));
    CreateTabWindow(m_wndSplitter.GetPane(1));
    m_nLaidOutWidth = -1;
    AdjustLayout();
}

void CFloatingHistoric2::AdjustLayout() {
    const SIZE size = LayOutSplitter(m_wndSplitter);
    if (size.cx == m_nLaidOutWidth) return;
    m_nLaidOutWidth = size.cx;
    m_wndSplitter.SetColumnWidth(kListWidth, kListWidth);
}

void CFloatingHistoric2::RelayoutGrids() {
    m_wndToolBar.AdjustLayout();
    AdjustLayout();
}

void CFloatingHistoric2::UpdateCaption() {
    // A view left without a symbol (an empty list) names none.
    if (m_strSymbol.IsEmpty())
        GetMiniFrame().SetCaption(kCaption);
    else
        GetMiniFrame().SetCaption(kCaption + CString(L" - ") + m_strSymbol + L" (" + m_strSource + L")");
}

void CFloatingHistoric2::SetSourceAndSymbol(const CString& symbol, const CString& sourceName) {
    if (!sourceName.IsEmpty() && sourceName != m_strSource) {
        StoreSource(sourceName);
        FillSourceCombo();
    }
    m_strSymbol = symbol;
    RepaintToolBar();
    // The list's requery keeps the symbol's row chosen, or has this view move to its first.
    m_list.SetSourceId(m_nSourceId);
    if (m_strSymbol.IsEmpty()) {
        const CString first = m_list.GetFirstSymbol();
        if (!first.IsEmpty()) m_list.SelectSymbol(first);
        if (!first.IsEmpty()) ShowSymbol(first);
    } else {
        m_list.SelectSymbol(m_strSymbol);
    }
    ShowSymbolGrids(m_strSource, m_strSymbol);
    UpdateCaption();
    RelayoutGrids();
}

void CFloatingHistoric2::SetSource(const CString& sourceName) {
    if (sourceName != m_strSource) {
        StoreSource(sourceName);
        FillSourceCombo();
        m_list.SetSourceId(m_nSourceId);
        ShowSymbolGrids(m_strSource, m_strSymbol);
    } else {
        m_list.SetSourceId(m_nSourceId);
        RequeryGrids();
    }
    RelayoutGrids();
}

void CFloatingHistoric2::ShowSymbol(const CString& symbol) {
    m_strSymbol = symbol;
    RepaintToolBar();
    ShowSymbolGrids(m_strSource, m_strSymbol);
    UpdateCaption();
    RelayoutGrids();
}

void CFloatingHistoric2::OnSourceSelected() {
    const CString chosen = ChosenSource();
    if (chosen.IsEmpty() || chosen == m_strSource) return;
    SetSource(chosen);
    const CString first = m_list.GetFirstSymbol();
    if (first.IsEmpty()) return;
    m_list.SelectSymbol(first);
    ShowSymbol(first);
}

void CFloatingHistoric2::Refresh() {
    SetSource(m_strSource);
    m_list.SelectSymbol(m_strSymbol);
}

void CFloatingHistoric2::OnSetFocus() {
    if (m_list.GetView().IsCreated()) m_list.GetView().SetFocus();
}
