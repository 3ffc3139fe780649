#pragma once
// CFloatingStatus: the engine's status logs in one window: a tree of log names (the general
// log, the historic and the day sources, the Norgate databases) beside the text of the log
// chosen there. The window shows, pauses, copies and empties the logs and can restart a
// streaming source's connection. Each log listed gets its own text control, which lives as
// long as the window; the log is handed the control when its node is added and takes it back
// before the control goes, so that a flush from the frame's timer or a line from any thread
// never reaches a control that is gone.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/localviews/status_log_pane.h"
#include "engine/gui/window_resources.h"
#include "engine/gui/window_roles.h"
#include "platform/ui/splitter_view.h"
#include "platform/ui/tree_view.h"
#include "platform/win/cmd_ui.h"

class CFloatingStatus;

// The splitter between the tree and the log: it hears the tree's selection change and hands it
// to the window that owns it.
class CIntradaySplitter : public jov::ui::SplitterView {
  public:
    static constexpr unsigned kFirstPaneId = 59648;
    // Null until the window is created.
    CFloatingStatus* m_pOwner = nullptr;
    void OnTreeSelectionChanged() const;
};

class CFloatingStatus : public CjovBCGPDockingControlBar, public IStatusPages {
  public:
    static constexpr UINT kToolBarId = 201;
    static constexpr UINT kContextMenuId = kTextContextMenu;
    static constexpr UINT kPauseCommand = 32916;
    static constexpr UINT kCopyCommand = 32918;
    static constexpr UINT kCopyLogCommand = 32917;
    static constexpr UINT kDeleteLogCommand = 32928;
    static constexpr UINT kResetConnectionCommand = 32929;
    static constexpr UINT kMenuCopy = kTextMenuCopy;
    static constexpr UINT kMenuSelectAll = kTextMenuSelectAll;
    // The tree column's least width, and the room right of its reference label.
    static constexpr int kMinTreeWidth = 50;
    static constexpr int kTreeLabelMargin = 10;
    using Node = jov::ui::TreeView::Node;

    // Asks the source's streaming thread to drop its connection and connect again.
    using StreamRestarter = std::function<void(int sourceId)>;
    explicit CFloatingStatus(StreamRestarter restartStream);
    ~CFloatingStatus() override;

    // IStatusPages: the frame's show-status-page message and its timer.
    void SelectSourcePage(int logId) override;
    void UpdateCaption() override;
    void FlushToWindow() override;

    // The base's hooks: Ctrl+Tab, Ctrl+R, Ctrl+P, Ctrl+L, Ctrl+D, the focus.
    void ActivateNextTab(bool previous) override { SelectNextSource(previous); }
    void RequeryAll() override { ResetConnection(); }
    void PauseLog() override { TogglePause(); }
    void CopyLog() override;
    void ClearLog() override { DeleteLog(); }
    void OnSetFocus() override;
    void CreateFaces() override;

    // Forward: the next sibling, else the parent's next sibling, else the first root; backward
    // the mirror of it, into the last child of the node before. A root at the end stays.
    void SelectNextSource(bool backwards);
    void TogglePause();
    void CopySelection();
    void DeleteLog();
    void ResetConnection();
    void SelectAllText();
    // The tree's selection changed (through the splitter).
    void OnSourceSelected();
    // Toolbar across the top, the splitter in the rest; the tree column is set again only when
    // the width changed.
    void AdjustLayout();
    // A right click on the log pane: menu 203 at the screen point.
    void OnLogContextMenu(POINT at);

    jov::ui::TreeView& GetTree() { return m_wndTree; }
    CIntradaySplitter& GetSplitter() { return m_wndSplitter; }
    CStatusItem* GetShownLog() const { return m_pShownLog; }
    // The control of a listed log, or null.
    CStatusLogPane* GetPane(const CStatusItem* log) const;
    Node GetGeneralRoot() const { return m_hGeneral; }
    Node GetHistoricRoot() const { return m_hHistoric; }
    Node GetDayRoot() const { return m_hDay; }
    Node GetNorgateGroup() const { return m_hNorgate; }
    // The log's node, or kNoNode for a log not listed.
    static Node NodeOf(const CStatusItem& log);
    int GetPaneHeight() const { return m_nPaneHeight; }
    CString GetCaption() const;
    // Whether the toolbar's command shows enabled and pressed as its update handler says.
    bool IsCommandEnabled(UINT command);
    bool IsCommandPressed(UINT command);
    // The streaming sources whose connection the window can restart.
    static bool CanRestart(int logId);

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnDestroy();
    LRESULT OnQuoteNotice(WPARAM, LPARAM) { return 0; }
    void BuildSourceTree();
    void AddSourceNode(int logId, const CString& label, Node parent);
    // The listed log whose node is the one given.
    CStatusItem* FindLogOfNode(Node node) const;
    void ShowLog(CStatusItem* log);
    // The shown log's pending lines into its control, once its pane shows a line.
    void FlushShown();
    void RefreshToolbar();
    // Every listed log gives its control back, then the controls go.
    void ReleaseLogControls();
    Node ReferenceNodeForTreeWidth() const;
    // A view that showed its last line at the old height still shows it at the new one.
    static void KeepLastLineInView(jov::ui::LogTextView& view, int heightBefore);
    void OnUpdatePause(CCmdUI* cmd);
    void OnUpdateDeleteLog(CCmdUI* cmd);
    void OnUpdateResetConnection(CCmdUI* cmd);
    // Copy and Select All of the context menu.
    void OnMenuCopy() { CopySelection(); }
    void OnMenuSelectAll() { SelectAllText(); }

    StreamRestarter m_restartStream;
    CIntradaySplitter m_wndSplitter;
    jov::ui::TreeView m_wndTree;
    // One control per listed log, in the order their nodes were added.
    std::vector<std::pair<CStatusItem*, std::unique_ptr<CStatusLogPane>>> m_panes;
    CStatusItem* m_pShownLog = nullptr;
    Node m_hGeneral = jov::ui::TreeView::kNoNode;
    Node m_hHistoric = jov::ui::TreeView::kNoNode;
    Node m_hDay = jov::ui::TreeView::kNoNode;
    Node m_hNorgate = jov::ui::TreeView::kNoNode;
    int m_nPaneHeight = 0;
    int m_nLaidOutWidth = -1;

    DECLARE_MESSAGE_MAP()
};
