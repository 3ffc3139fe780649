#pragma once
// CjovCompanionView: the portfolio as tabs, each holding one portfolio grid. The view creates
// and deletes the grids, writes and reads the portfolio file, keeps the row clipboard shared by
// all tabs, moves rows between tabs, and reacts to the data thread's notifications. It owns no
// window here: the tab control is a list of tabs with their labels, alert images and the active
// tab.

#include <functional>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "companion/grid/portfolio_grid.h"
#include "companion/grid/portfolio_grid_owner.h"
#include "platform/win/cstring.h"
#include "platform/win/messages.h"
#include "platform/win/win_types.h"

class CCompanionViewHost;
class CDlgRenameTab;
class IGridTheme;
class CGlobalOptionsCompanion;
class CTabRecordSource;

// One item of the Move Row To Tab popup.
struct CMoveRowMenuItem {
    CString label;
    UINT command = 0;
};

class CjovCompanionView : public CPortfolioGridOwner {
  public:
    // Commands.
    static constexpr UINT kAddTab = 32854;
    static constexpr UINT kRenameTab = 32855;
    static constexpr UINT kCopy = 57634;
    static constexpr UINT kMoveRowUp = 32857;
    static constexpr UINT kMoveRowDown = 32859;
    static constexpr UINT kMoveRowToTab = 32862;
    static constexpr UINT kUnsort = 32870;
    static constexpr UINT kFieldChooser = 32872;
    static constexpr UINT kView1 = 32864;
    static constexpr UINT kView4 = 32867;
    // Items of the Move Row To Tab popup: the first command plus the tab's index.
    static constexpr UINT kMoveRowToTabFirst = 8192;
    // Notifications of the data thread.
    static constexpr UINT kPassDoneMessage = WM_USER + 1;
    static constexpr UINT kAlertChangedMessage = WM_USER + 7;
    static constexpr UINT kRedrawSelectedRowMessage = WM_USER + 8;

    static constexpr DWORD kFirstTabKey = 100000;
    static constexpr DWORD kTabKeyStep = 100000;
    static constexpr int kNoImage = -1;
    static constexpr int kAlertImage = 0;

    // Runs the rename dialog; true on OK.
    using RunRenameDialog = std::function<bool(CDlgRenameTab& dialog)>;

    // The options, the record source and the host outlive the view.
    CjovCompanionView(CGlobalOptionsCompanion& options, CTabRecordSource& records, CCompanionViewHost& host);
    ~CjovCompanionView() override;
    CjovCompanionView(const CjovCompanionView&) = delete;
    CjovCompanionView& operator=(const CjovCompanionView&) = delete;

    // Told of every change of the document's modified flag the grids make.
    void SetModifiedListener(std::function<void()> listener) { m_onModified = std::move(listener); }
    // The process's grid colours, which every grid created from now on applies; it outlives the
    // view.
    void SetGridTheme(const IGridTheme* theme) { m_gridTheme = theme; }

    // Tabs.
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetActiveTab() const { return m_activeTab; }
    // The grid of a tab, or null outside the tabs.
    CBCGGridPFolio* GetTabGrid(int index) const;
    CString GetTabLabel(int index) const;
    // The tab's image: kAlertImage or kNoImage.
    int GetTabImage(int index) const;
    DWORD GetTabKey(int index) const;
    // The data thread's record of a tab, once its grid filed one; null before and outside the
    // tabs.
    CCompGridData* GetTabRecord(int index) const;
    // Makes the tab active, as a click on it would; nothing outside the tabs.
    void SetActiveTab(int index);
    // The tab Ctrl+Tab (forward) or Ctrl+Shift+Tab activates: wraps at both ends; -1 without tabs.
    int GetCycledTab(bool forward) const;
    // Creates a grid as the new last tab and returns it.
    CBCGGridPFolio& AddTab(const CString& title);
    // Every tab and grid goes; their records leave the data thread.
    void RemoveAllTabs();

    // Commands.
    void OnAddTab();
    void OnRenameTab(const RunRenameDialog& runDialog);
    bool IsCommandEnabled(UINT id) const;
    void OnCommand(UINT id);
    void FillMoveRowMenu(std::vector<CMoveRowMenuItem>& popup) const;
    // A popup item of Move Row To Tab (8192 + the tab's index).
    void OnMoveRowToTabItem(UINT id);
    std::unique_ptr<pugi::xml_document> TakeSelectedRow();
    void PutRowToTab(int index, std::unique_ptr<pugi::xml_document> element);

    // The portfolio file.
    bool SavePortfolioFile(const CString& path);
    bool LoadPortfolioFile(const CString& path);

    // Messages.
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPassDone();
    void OnAlertChanged(DWORD tabKey, int alertState);
    void OnActiveTabChanging(int index);
    // The icon the frame shows: the alert icon while any tab alerts.
    UINT GetFrameIconId() const;

    // The grids' owner.
    CCompGridData* GetGridData(DWORD keyBase) override;
    void SetModified() override;
    const pugi::xml_document* GetRowClipboard() const override { return m_rowClipboard.get(); }
    void SetRowClipboard(std::unique_ptr<pugi::xml_document> clipboard) override;
    void ShowRecordInFieldsPane(CCompData* record) override;
    std::atomic<bool>* GetPassPendingFlag() override;
    void PostDataThreadWake() override;
    void OnGridLayoutChanged(CBCGGridPFolio& grid) override;

  private:
    struct Tab {
        std::unique_ptr<CBCGGridPFolio> grid;
        CString label;
        int image = kNoImage;
        DWORD key = 0;
        CCompGridData* record = nullptr;  // once the grid filed its first row
    };

    CBCGGridPFolio* ActiveGrid() const { return GetTabGrid(m_activeTab); }
    const ClvAttachedRowInfo* SelectedDataRow() const;
    Tab* FindTabByKey(DWORD key);
    void ShowFrameIcon();
    void ShowActiveTotals();

    CGlobalOptionsCompanion& m_options;
    CTabRecordSource& m_records;
    CCompanionViewHost& m_host;
    std::function<void()> m_onModified;
    const IGridTheme* m_gridTheme = nullptr;
    std::unique_ptr<pugi::xml_document> m_rowClipboard;
    DWORD m_nextTabKey = kFirstTabKey;
    std::vector<Tab> m_tabs;
    int m_activeTab = -1;
};
