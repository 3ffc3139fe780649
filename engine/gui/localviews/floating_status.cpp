#include "engine/gui/localviews/floating_status.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#include "engine/core/status_logs.h"
#include "engine/gui/localviews/status_source_nodes.h"
#include "engine/gui/window_caption.h"
#include "engine/settings/global_options.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/resources.h"

BEGIN_MESSAGE_MAP(CFloatingStatus, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_DESTROY()
ON_MESSAGE(WM_USER + 19, OnQuoteNotice)
ON_COMMAND(kPauseCommand, TogglePause)
ON_UPDATE_COMMAND_UI(kPauseCommand, OnUpdatePause)
ON_COMMAND(kCopyCommand, CopySelection)
ON_COMMAND(kCopyLogCommand, CopyLog)
ON_COMMAND(kDeleteLogCommand, DeleteLog)
ON_UPDATE_COMMAND_UI(kDeleteLogCommand, OnUpdateDeleteLog)
ON_COMMAND(kResetConnectionCommand, ResetConnection)
ON_UPDATE_COMMAND_UI(kResetConnectionCommand, OnUpdateResetConnection)
ON_COMMAND(kMenuCopy, OnMenuCopy)
ON_COMMAND(kMenuSelectAll, OnMenuSelectAll)
END_MESSAGE_MAP()

namespace {

using jov::ui::TreeView;
using namespace jov::win;

// The window's toolbar, its commands' texts and the log pane's context menu.
constexpr std::array<UINT, 5> kToolbarCommands = {
    CFloatingStatus::kPauseCommand, CFloatingStatus::kCopyCommand, CFloatingStatus::kCopyLogCommand,
    CFloatingStatus::kDeleteLogCommand, CFloatingStatus::kResetConnectionCommand};
constexpr std::array kToolbars = {ToolbarResource{CFloatingStatus::kToolBarId, 1, 20, 20, kToolbarCommands}};
constexpr std::array kStrings = {
    StringResource{CFloatingStatus::kPauseCommand, L"Pause the display\nPause"},
    StringResource{CFloatingStatus::kCopyCommand, L"Copy current selection\nCopy"},
    StringResource{CFloatingStatus::kCopyLogCommand, L"Copy displayed log to clipboard\nCopy Log"},
    StringResource{CFloatingStatus::kDeleteLogCommand, L"Empty displayed log\nDelete Log"},
    StringResource{CFloatingStatus::kResetConnectionCommand,
                   L"Close and Restart Connection\nReset Connection"},
};
constexpr ResourceModule kStatusModule{L"jovEng1 Status", {}, {}, kStrings, kToolbars, {}};

void EnsureStatusResources() {
    static std::once_flag added;
    std::call_once(added, [] { AddResourceModule(kStatusModule); });
}

// Option ids of the default day source and historic source, and of the Norgate switch.
constexpr std::int32_t kDefaultDaySourceIdOption = 87;
constexpr std::int32_t kDefaultHistoricSourceIdOption = 88;
constexpr std::int32_t kNorgateDisabledOption = 264;

void* NodeHandle(TreeView::Node node) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(node)); }

}  // namespace

void CIntradaySplitter::OnTreeSelectionChanged() const {
    if (m_pOwner) m_pOwner->OnSourceSelected();
}

CFloatingStatus::CFloatingStatus(StreamRestarter restartStream) : m_restartStream(std::move(restartStream)) {
    // Every shortcut of the base is this window's.
    m_bCtrlSEnabled = m_bCtrlREnabled = m_bCtrlPEnabled = m_bCtrlLEnabled = m_bCtrlDEnabled = true;
}

CFloatingStatus::~CFloatingStatus() {
    if (m_hWnd) DestroyWindow();
    ReleaseLogControls();
}

LRESULT CFloatingStatus::OnCreate(WPARAM, LPARAM) {
    EnsureStatusResources();
    EnsureWindowResources();
    CreateToolBar(kToolBarId);
    m_wndSplitter.m_pOwner = this;
    m_wndSplitter.SetResized([this] { AdjustLayout(); });
    m_wndTree.SetSelectionChanged([this] { m_wndSplitter.OnTreeSelectionChanged(); });
    BuildSourceTree();
    AdjustLayout();
    return 0;
}

void CFloatingStatus::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_wndSplitter.IsCreated()) return;
    m_wndSplitter.Create(GetBody());
    m_wndTree.Create(m_wndSplitter.GetPane(0));
    for (auto& [log, pane] : m_panes) {
        pane->GetView().Create(m_wndSplitter.GetPane(1));
        pane->GetView().SetContextMenuHandler([this](POINT at) { OnLogContextMenu(at); });
    }
    m_nLaidOutWidth = -1;
    AdjustLayout();
}

void CFloatingStatus::OnDestroy() {
    ReleaseLogControls();
    m_wndTree.Destroy();
    m_wndSplitter.Destroy();
    CjovBCGPDockingControlBar::OnDestroy();
}

void CFloatingStatus::ReleaseLogControls() {
    // The logs outlive the window: none may keep a control (or a node) of it.
    for (auto& [log, pane] : m_panes) {
        if (log->control == pane.get()) log->SetControl(nullptr);
        log->treeItem = nullptr;
    }
    for (auto& [log, pane] : m_panes) pane->Unmake();
    m_panes.clear();
    m_pShownLog = nullptr;
}

void CFloatingStatus::BuildSourceTree() {
    AdjustLayout();
    m_hGeneral = m_wndTree.InsertItem(L"General", TreeView::kNoNode, true);
    m_hHistoric = m_wndTree.InsertItem(L"Historic", TreeView::kNoNode, true);
    m_hDay = m_wndTree.InsertItem(L"Day", TreeView::kNoNode, true);
    AddSourceNode(kMainStatusLog, L"General Status", m_hGeneral);

    CGlobalOptions* options = GetGlobalOptions();
    if (options) {
        const bool norgateDisabled = options->GetLongOption(kNorgateDisabledOption) == 1;
        for (const StatusSourceNode& node : ListStatusSourceNodes(
                 options->GetRealtimeSourceList(), options->GetHistoricSourceList(), norgateDisabled)) {
            if (node.logId == 0) {
                m_hNorgate = m_wndTree.InsertItem(node.label, m_hHistoric, true);
                continue;
            }
            const Node parent = node.parent == StatusNodeParent::Day        ? m_hDay
                                : node.parent == StatusNodeParent::Norgate  ? m_hNorgate
                                : node.parent == StatusNodeParent::Historic ? m_hHistoric
                                                                            : m_hGeneral;
            AddSourceNode(node.logId, node.label, parent);
        }
    }
    m_wndTree.Expand(m_hDay);
    m_wndTree.Expand(m_hHistoric);
    if (CStatusItem* general = GetStatusLog(kMainStatusLog)) m_wndTree.SelectItem(NodeOf(*general));
}

void CFloatingStatus::AddSourceNode(int logId, const CString& label, Node parent) {
    CStatusItem* log = GetStatusLog(logId);
    if (!log) return;
    const Node node = m_wndTree.InsertItem(label, parent);
    log->treeItem = NodeHandle(node);
    log->id = logId;
    // A log listed twice keeps the control it was given first.
    if (GetPane(log)) return;
    auto pane = std::make_unique<CStatusLogPane>();
    pane->Make(m_wndSplitter.GetPane(1));
    pane->ShowInPane(false);
    pane->GetView().SetContextMenuHandler([this](POINT at) { OnLogContextMenu(at); });
    log->SetControl(pane.get());
    m_panes.emplace_back(log, std::move(pane));
}

CStatusLogPane* CFloatingStatus::GetPane(const CStatusItem* log) const {
    for (const auto& [listed, pane] : m_panes)
        if (listed == log) return pane.get();
    return nullptr;
}

TreeView::Node CFloatingStatus::NodeOf(const CStatusItem& log) {
    return static_cast<Node>(reinterpret_cast<std::intptr_t>(log.treeItem));
}

CStatusItem* CFloatingStatus::FindLogOfNode(Node node) const {
    if (node == TreeView::kNoNode) return nullptr;
    for (CStatusItem* log : GetStatusLogs().GetAllLogs())
        if (NodeOf(*log) == node && GetPane(log)) return log;
    return nullptr;
}

void CFloatingStatus::OnSourceSelected() {
    const Node selected = m_wndTree.GetSelectedItem();
    if (selected == TreeView::kNoNode) return;
    CStatusItem* found = FindLogOfNode(selected);
    if (!found) {
        // The three roots stand for the default sources' logs and the general log.
        CStatusItem* standIn = nullptr;
        CGlobalOptions* options = GetGlobalOptions();
        if (selected == m_hDay && options)
            standIn = GetStatusLog(options->GetLongOption(kDefaultDaySourceIdOption));
        else if (selected == m_hHistoric && options)
            standIn = GetStatusLog(options->GetLongOption(kDefaultHistoricSourceIdOption));
        else if (selected == m_hGeneral)
            standIn = GetStatusLog(kMainStatusLog);
        if (!standIn || !GetPane(standIn)) {
            RefreshToolbar();
            return;
        }
        // The selection moves to the log's node, which shows it through this handler again.
        m_wndTree.SelectItem(NodeOf(*standIn));
        found = standIn;
    }
    ShowLog(found);
    UpdateCaption();
    AdjustLayout();
    RefreshToolbar();
}

void CFloatingStatus::ShowLog(CStatusItem* log) {
    if (log == m_pShownLog) return;
    if (m_pShownLog) {
        m_pShownLog->visibleHeight = m_nPaneHeight;
        m_pShownLog->paused = false;
        FlushShown();
        if (CStatusLogPane* pane = GetPane(m_pShownLog)) pane->ShowInPane(false);
    }
    m_pShownLog = log;
    CStatusLogPane* pane = GetPane(log);
    pane->ShowInPane(true);
    m_nLaidOutWidth = -1;
    AdjustLayout();
    log->visibleHeight = m_nPaneHeight;
    log->paused = false;
    FlushShown();
}

void CFloatingStatus::FlushShown() {
    // Before the first layout the pane shows no line: a flush then would scroll the view as if
    // it were a page of none. The lines wait for the next flush.
    const CStatusLogPane* pane = GetPane(m_pShownLog);
    if (!pane || pane->GetView().GetVisibleLineCount() == 0) return;
    m_pShownLog->FlushToWindow();
}

void CFloatingStatus::SelectSourcePage(int logId) {
    CStatusItem* log = GetStatusLog(logId);
    if (!log || !GetPane(log)) return;
    if (m_wndTree.GetSelectedItem() != NodeOf(*log)) m_wndTree.SelectItem(NodeOf(*log));
    OnSetFocus();
}

CString CFloatingStatus::GetCaption() const {
    CString caption;
    CjovBCGPDockingControlBar::GetWindowText(caption);
    return caption;
}

void CFloatingStatus::UpdateCaption() {
    // The general log has no source to name.
    CString source;
    if (m_pShownLog)
        if (CGlobalOptions* options = GetGlobalOptions()) {
            const CSourceList::Entry* entry = options->GetRealtimeSourceList().FindById(m_pShownLog->id);
            if (!entry) entry = options->GetHistoricSourceList().FindById(m_pShownLog->id);
            if (entry) source = entry->label;
        }
    const CString caption = JoinCaption({L"JOV Status", source});
    SetWindowText(caption);
    if (GetMiniFrame().IsCreated()) GetMiniFrame().SetCaption(caption);
}

void CFloatingStatus::FlushToWindow() {
    // The pane's height as it is now, whatever resized it since (headless nothing tells the
    // window its size).
    AdjustLayout();
    FlushShown();
}

void CFloatingStatus::OnSetFocus() {
    if (CStatusLogPane* pane = GetPane(m_pShownLog)) pane->GetView().SetFocus();
}

void CFloatingStatus::AdjustLayout() {
    const SIZE size = LayOutSplitter(m_wndSplitter);
    // The log's own text area where there is one, so that a page is what the user sees.
    CStatusLogPane* shown = GetPane(m_pShownLog);
    const int heightBefore = m_nPaneHeight;
    m_nPaneHeight = shown && shown->GetView().IsCreated() ? shown->GetView().GetClientHeight() : size.cy;
    if (shown && heightBefore != m_nPaneHeight) KeepLastLineInView(shown->GetView(), heightBefore);
    for (auto& [log, pane] : m_panes)
        if (!pane->GetView().IsCreated()) pane->GetView().SetClientHeight(m_nPaneHeight);
    if (m_pShownLog) m_pShownLog->visibleHeight = m_nPaneHeight;
    if (size.cx == m_nLaidOutWidth) return;
    m_nLaidOutWidth = size.cx;
    const Node reference = ReferenceNodeForTreeWidth();
    if (reference != TreeView::kNoNode)
        m_wndSplitter.SetColumnWidth(m_wndTree.GetLabelRight(reference) + kTreeLabelMargin, kMinTreeWidth);
}

void CFloatingStatus::KeepLastLineInView(jov::ui::LogTextView& view, int heightBefore) {
    int width = 0, lineHeight = 0;
    view.GetTextExtent(L"0", width, lineHeight);
    if (lineHeight <= 0) return;
    // The last line of text is the one before the empty line after the last line break.
    const int last = view.GetLineCount() - 2;
    const int first = view.GetFirstVisibleLine();
    const int visibleBefore = heightBefore / lineHeight;
    const int visibleNow = view.GetVisibleLineCount();
    const bool shownBefore = last >= first && last < first + visibleBefore;
    if (shownBefore && last >= first + visibleNow) view.SetFirstVisibleLine(last - visibleNow + 1);
}

TreeView::Node CFloatingStatus::ReferenceNodeForTreeWidth() const {
    const CGlobalOptions* options = GetGlobalOptions();
    struct Reference {
        const wchar_t* historicSource;
        int logId;
    };
    // The widest labels the tree may hold, first found first.
    constexpr Reference kReferences[] = {
        {L"STOCKWATCH-C", 1008}, {L"IB", 8}, {L"YAHOO", 1}, {L"COINMARKETCAP", 2}};
    if (options)
        for (const Reference& reference : kReferences)
            if (options->GetHistoricSourceList().HasSource(reference.historicSource))
                if (const CStatusItem* log = GetStatusLog(reference.logId); log && GetPane(log))
                    return NodeOf(*log);
    const CStatusItem* general = GetStatusLog(kMainStatusLog);
    return general && GetPane(general) ? NodeOf(*general) : TreeView::kNoNode;
}

void CFloatingStatus::SelectNextSource(bool backwards) {
    const Node selected = m_wndTree.GetSelectedItem();
    if (selected == TreeView::kNoNode) return;
    const Node parent = m_wndTree.GetParentItem(selected);
    Node next = TreeView::kNoNode;
    if (!backwards) {
        next = m_wndTree.GetNextSiblingItem(selected);
        if (next == TreeView::kNoNode && parent != TreeView::kNoNode) {
            next = m_wndTree.GetNextSiblingItem(parent);
            if (next == TreeView::kNoNode) next = m_wndTree.GetChildItem(TreeView::kNoNode);
        }
    } else {
        next = m_wndTree.GetPrevSiblingItem(selected);
        if (next == TreeView::kNoNode && parent != TreeView::kNoNode) {
            Node before = m_wndTree.GetPrevSiblingItem(parent);
            if (before == TreeView::kNoNode) before = m_wndTree.GetChildren(TreeView::kNoNode).back();
            const std::vector<Node>& children = m_wndTree.GetChildren(before);
            next = children.empty() ? before : children.back();
        }
    }
    if (next != TreeView::kNoNode) m_wndTree.SelectItem(next);
    OnSetFocus();
}

void CFloatingStatus::TogglePause() {
    if (!m_pShownLog) return;
    if (m_pShownLog->paused) {
        // The present height, so that the lines that waited scroll as any others do.
        m_pShownLog->visibleHeight = m_nPaneHeight;
        m_pShownLog->paused = false;
        FlushShown();
    } else {
        m_pShownLog->paused = true;
    }
    RefreshToolbar();
}

void CFloatingStatus::CopySelection() {
    if (CStatusLogPane* pane = GetPane(m_pShownLog)) pane->GetView().Copy();
}

void CFloatingStatus::CopyLog() {
    CStatusLogPane* pane = GetPane(m_pShownLog);
    if (!pane) return;
    pane->GetView().SelectAll();
    pane->GetView().Copy();
}

void CFloatingStatus::SelectAllText() {
    if (CStatusLogPane* pane = GetPane(m_pShownLog)) pane->GetView().SelectAll();
}

void CFloatingStatus::DeleteLog() {
    if (!m_pShownLog) return;
    // Pending lines, the control's text and the last line, under the log's mutex.
    m_pShownLog->Clear();
    RefreshToolbar();
}

bool CFloatingStatus::CanRestart(int logId) {
    return logId == 7 || logId == 8 || logId == 9 || logId == 11 || (logId >= 19 && logId <= 22);
}

void CFloatingStatus::ResetConnection() {
    if (m_pShownLog && m_restartStream) m_restartStream(m_pShownLog->id);
}

void CFloatingStatus::OnLogContextMenu(POINT at) {
    const CStatusLogPane* pane = GetPane(m_pShownLog);
    if (!pane || pane->GetControlId() != CStatusLogPane::kShownId) return;
    // The picked command comes back as WM_COMMAND to this window.
    if (std::unique_ptr<jov::ui::PopupMenu> menu = jov::ui::PopupMenu::LoadFromResource(kContextMenuId))
        menu->Track(m_hWnd, at);
}

void CFloatingStatus::OnUpdatePause(CCmdUI* cmd) {
    cmd->Enable(TRUE);
    cmd->SetCheck(m_pShownLog && m_pShownLog->paused ? 1 : 0);
}

void CFloatingStatus::OnUpdateDeleteLog(CCmdUI* cmd) {
    const CStatusLogPane* pane = GetPane(m_pShownLog);
    cmd->Enable(pane && (pane->GetTextLength() > 0 || m_pShownLog->HasPending()));
}

void CFloatingStatus::OnUpdateResetConnection(CCmdUI* cmd) {
    cmd->Enable(m_pShownLog && CanRestart(m_pShownLog->id));
}

void CFloatingStatus::RefreshToolbar() { m_wndToolBar.OnUpdateCmdUI(this, TRUE); }

bool CFloatingStatus::IsCommandEnabled(UINT command) {
    RefreshToolbar();
    const int index = m_wndToolBar.CommandToIndex(command);
    return index >= 0 && m_wndToolBar.GetButtons()[static_cast<size_t>(index)].enabled;
}

bool CFloatingStatus::IsCommandPressed(UINT command) {
    RefreshToolbar();
    const int index = m_wndToolBar.CommandToIndex(command);
    return index >= 0 && m_wndToolBar.GetButtons()[static_cast<size_t>(index)].check != 0;
}
