#include "engine/gui/localviews/floating_norgate.h"

#include <utility>

#include "engine/gui/window_resources.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingNorgate, CFloatingTabWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_COMMAND(kRequeryAllCommand, OnRequeryAllCommand)
ON_COMMAND(kAddSymbolsCommand, OnAddSymbolsCommand)
ON_COMMAND(kTextMenuCopy, OnSummaryCopy)
ON_COMMAND(kTextMenuSelectAll, OnSummarySelectAll)
END_MESSAGE_MAP()

namespace {

using Right = CFloatingNorgate::TabInfo::Right;

// The splitter tabs come first; the summary and constituents of tab t are the (t / 2)th.
constexpr int kFirstUnsplitTab = CFloatingNorgate::kSplitterCount;
// The base's grid list puts the three constituents grids between these symbol grids.
constexpr int kSymbolGridsBeforeConstituents = 12;

}  // namespace

void CConstituentsSplitter::SetIdealWidths(int left, int right, int minimum) {
    m_nIdealLeft = left;
    m_nIdealRight = right;
    m_view.SetColumnInfo(0, left, minimum);
    m_view.SetColumnInfo(1, right, minimum);
    m_view.RecalcLayout();
}

const std::array<CFloatingNorgate::TabInfo, CFloatingNorgate::kTabCount>& CFloatingNorgate::Tabs() {
    static const std::array<TabInfo, kTabCount> tabs = {{
        {L"U.S.", L"NORGATE_MUS", 2, Right::Summary, 2},
        {L"U.S. Indices", L"NORGATE_MUSI", 3, Right::Constituents, 2},
        {L"Australia", L"NORGATE_MAU", 4, Right::Summary, 4},
        {L"Australia Indices", L"NORGATE_MAUI", 5, Right::Constituents, 4},
        {L"Canada", L"NORGATE_MCA", 14, Right::Summary, 14},
        {L"Canada Indices", L"NORGATE_MCAI", 15, Right::Constituents, 14},
        {L"World Indices", L"NORGATE_MWI", 6, Right::None, 0},
        {L"Economic", L"NORGATE_MEC", 7, Right::None, 0},
        {L"Forex", L"NORGATE_FX", 8, Right::None, 0},
        {L"Futures", L"NORGATE_FUT", 11, Right::None, 0},
        {L"Continuous Futures", L"NORGATE_CFUT", 9, Right::None, 0},
        {L"Cash Commodities", L"NORGATE_CASHC", 10, Right::None, 0},
        {L"Australia Warrants", L"NORGATE_AUWARR", 12, Right::None, 0},
        {L"Australia ETOs", L"NORGATE_AUETO", 13, Right::None, 0},
    }};
    return tabs;
}

CFloatingNorgate::CFloatingNorgate(CProviderGridServices services) : m_services(std::move(services)) {
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
    for (std::unique_ptr<CGridNorgate>& grid : m_symbolGrids)
        grid = std::make_unique<CGridNorgate>(m_services);
    for (std::unique_ptr<CGridConstituents>& grid : m_constituents)
        grid = std::make_unique<CGridConstituents>(m_services);
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { OnChangingActiveTab(tab); });
    for (int splitter = 0; splitter < kSplitterCount; ++splitter) {
        CConstituentsSplitter& pair = GetSplitter(splitter);
        pair.m_pTabWnd = &m_wndTabs;
        pair.m_pLeft = &GetSymbolGrid(splitter);
        if (Tabs()[static_cast<std::size_t>(splitter)].right == Right::Constituents)
            pair.m_pConstituents = &GetConstituents(splitter / 2);
        pair.GetView().SetResized([this] {
            m_nLaidOutWidth = -1;
            OnSize();
        });
    }
    for (int view = 0; view < 3; ++view)
        GetSummaryView(view).GetView().SetContextMenuHandler(
            [this, view](POINT at) { OnSummaryContextMenu(GetSummaryView(view), at); });
}

CFloatingNorgate::~CFloatingNorgate() {
    // The faces go inside out: the grids and texts in their panes and pages, the splitters, the
    // tab window, before the frame that holds them.
    for (const std::unique_ptr<CGridNorgate>& grid : m_symbolGrids) grid->GetView().Destroy();
    for (const std::unique_ptr<CGridConstituents>& grid : m_constituents) grid->GetView().Destroy();
    for (CAssetSummaryView& view : m_summaryViews) view.GetView().Destroy();
    for (CConstituentsSplitter& splitter : m_splitters) splitter.GetView().Destroy();
    m_wndTabs.DestroyView();
    if (m_hWnd) DestroyWindow();
    // The grids go before the base: its tab list forgets them first.
    for (const std::unique_ptr<CGridNorgate>& grid : m_symbolGrids) ForgetGrid(grid.get());
    for (const std::unique_ptr<CGridConstituents>& grid : m_constituents) ForgetGrid(grid.get());
}

LRESULT CFloatingNorgate::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    if (!CreateToolBar(kNorgateToolbar)) return -1;
    for (int tab = 0; tab < kTabCount; ++tab)
        GetSymbolGrid(tab).m_strLayoutKey = Tabs()[static_cast<std::size_t>(tab)].stateKey;
    // Linked before the first query, so that a summary shows the first symbol's.
    for (int tab = 0; tab < kTabCount; ++tab) {
        const TabInfo& info = Tabs()[static_cast<std::size_t>(tab)];
        CGridNorgate& grid = GetSymbolGrid(tab);
        if (info.right == Right::Summary) {
            CAssetSummaryView& view = GetSummaryView(tab / 2);
            view.m_nDatabaseKind = info.rightKind;
            grid.LinkSummaryView(&view);
            grid.SetDatabase(info.kind);
        } else if (info.right == Right::Constituents) {
            grid.LinkConstituents(&GetConstituents(tab / 2));
            grid.SetDatabase(info.kind);
            GetConstituents(tab / 2).SetIndexDatabase(info.rightKind);
        } else {
            grid.SetDatabase(info.kind);
        }
    }
    // A splitter tab is listed with its left grid: the field chooser and the focus use it.
    for (int tab = 0; tab < kTabCount; ++tab)
        AddGridTab(&GetSymbolGrid(tab), Tabs()[static_cast<std::size_t>(tab)].label);
    // RequeryAll queries in the grid list's order: the constituents grids follow the first
    // twelve symbol grids.
    for (std::size_t grid = 0; grid < m_constituents.size(); ++grid)
        m_grids.insert(m_grids.begin() + kSymbolGridsBeforeConstituents + static_cast<std::ptrdiff_t>(grid),
                       m_constituents[grid].get());
    RedrawAll();
    return 0;
}

void CFloatingNorgate::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_wndTabs.IsCreated() || !m_wndTabs.Create(GetBody())) return;
    for (int tab = 0; tab < kTabCount; ++tab) {
        const jov::ui::HostWindow page = m_wndTabs.GetTabHost(tab);
        if (tab >= kFirstUnsplitTab) {
            GetSymbolGrid(tab).CreateView(page);
            continue;
        }
        CConstituentsSplitter& splitter = GetSplitter(tab);
        if (!splitter.GetView().Create(page)) continue;
        GetSymbolGrid(tab).CreateView(splitter.GetView().GetPane(0));
        if (splitter.m_pConstituents)
            splitter.m_pConstituents->CreateView(splitter.GetView().GetPane(1));
        else
            GetSummaryView(tab / 2).GetView().Create(splitter.GetView().GetPane(1));
    }
    m_nLaidOutWidth = -1;
    OnSize();
}

void CFloatingNorgate::OnFrameCreated() {
    m_nLaidOutWidth = -1;
    OnSize();
}

void CFloatingNorgate::RequeryAll() {
    for (CjovBCGPGridCtrl* grid : m_grids) grid->Requery();
    RedrawAll();
}

void CFloatingNorgate::RedrawAll() {
    for (CjovBCGPGridCtrl* grid : m_grids)
        if (grid->GetView().IsCreated()) grid->GetView().RefreshRows();
    m_wndToolBar.AdjustLayout();
    AdjustLayout();
}

void CFloatingNorgate::AdjustLayout() { GetMiniFrame().LayOutBody(); }

void CFloatingNorgate::OnSize() {
    const RECT frame = GetMiniFrame().GetWindowRect();
    const int width = static_cast<int>(frame.right - frame.left);
    if (width != m_nLaidOutWidth) {
        m_nLaidOutWidth = width;
        for (CConstituentsSplitter& splitter : m_splitters) {
            LayOutSplitter(splitter.GetView());
            splitter.SetIdealWidths(2 * (width / 3), width / 3, kPaneMinimum);
        }
    }
    AdjustLayout();
}

LRESULT CFloatingNorgate::OnChangingActiveTab(int tab) {
    const int leaving = m_wndTabs.GetActiveTab();
    ActivateTabGrid(tab);
    if (tab >= 0 && leaving >= 0 && leaving < kSplitterCount)
        if (CGridConstituents* right = GetSplitter(leaving).m_pConstituents) right->HideColumnsChooser();
    return 0;
}

void CFloatingNorgate::OnBeforeClose() {
    CFloatingTabWindow::OnBeforeClose();
    AdjustLayout();
}

void CFloatingNorgate::AddSymbols() { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }

void CFloatingNorgate::OnSummaryContextMenu(CAssetSummaryView& view, POINT at) {
    const int tab = m_wndTabs.GetActiveTab();
    if (tab < 0 || tab >= kSplitterCount || GetSplitter(tab).m_pConstituents) return;
    if (&GetSummaryView(tab / 2) != &view) return;
    // The click made the text the splitter's active pane.
    GetSplitter(tab).m_nActivePane = 1;
    view.GetView().SetFocus();
    // The chosen command comes back to this window as WM_COMMAND.
    if (std::unique_ptr<jov::ui::PopupMenu> menu = jov::ui::PopupMenu::LoadFromResource(kTextContextMenu))
        menu->Track(m_hWnd, at);
}

CAssetSummaryView* CFloatingNorgate::ActiveSummaryView() {
    const int tab = m_wndTabs.GetActiveTab();
    if (tab < 0 || tab >= kSplitterCount) return nullptr;
    const CConstituentsSplitter& splitter = GetSplitter(tab);
    if (splitter.m_pConstituents || splitter.m_nActivePane != 1) return nullptr;
    return &GetSummaryView(tab / 2);
}

void CFloatingNorgate::OnSummaryCopy() {
    if (CAssetSummaryView* view = ActiveSummaryView()) view->GetView().Copy();
}

void CFloatingNorgate::OnSummarySelectAll() {
    if (CAssetSummaryView* view = ActiveSummaryView()) view->GetView().SelectAll();
}
