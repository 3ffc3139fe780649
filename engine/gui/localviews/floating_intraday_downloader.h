#pragma once
// CFloatingIntradayDownLoader: the window "JOV Intraday Downloader". The user types symbols and
// the download settings into a property list on the left; its own toolbar's "Start Downloads"
// queues one intraday download per symbol at the IQFEED historicals. Each download that finishes
// comes back through the hidden frame as a tab of the right pane holding its result grid.
// Everything here runs on the GUI thread; the queue itself belongs to the historicals object.

#include <functional>
#include <memory>
#include <vector>

#include "common/grid/grid_cell_format.h"
#include "common/grid/jov_bcgp_prop.h"
#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/grid_intraday_downloads.h"
#include "engine/gui/window_resources.h"
#include "engine/gui/window_roles.h"
#include "engine/quotes/intraday_download.h"
#include "platform/ui/property_editors.h"
#include "platform/ui/property_item.h"
#include "platform/ui/property_list_view.h"
#include "platform/ui/splitter_view.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/window.h"

class CFloatingIntradayDownLoader;

// Removes and returns the first comma-separated item of the text; commas inside "[" "]" do not
// split. An exhausted text yields an empty item.
CString PopListToken(CString& text);

// The folder a download's file goes to: trailing separators ("/" or "\") removed, the folder
// created when missing, then one "/" appended. Empty when it neither exists nor can be made.
CString PrepareDownloadFolder(const CString& folder);

// The splitter between the property list (left) and the result tabs (right). The property
// list's toolbar sends its command here, which passes it to the window that owns the splitter.
class CIntradayDownloadSplitter : public CWnd, public jov::ui::SplitterView {
  public:
    static constexpr UINT kStartDownloadsCommand = ::kStartDownloadsCommand;
    // Null until the window is created.
    CFloatingIntradayDownLoader* m_pOwner = nullptr;

    void OnStartDownloads();
    // Enabled only while "Symbols" holds some text.
    void OnUpdateStartDownloads(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

class CFloatingIntradayDownLoader : public CjovBCGPDockingControlBar, public IDownloadTabs {
  public:
    static constexpr UINT kToolBarId = kDownloaderToolbar;
    static constexpr UINT kPropToolBarId = kStartDownloadsToolbar;
    static constexpr UINT kSplitterId = 1;
    // The least width of the list's pane.
    static constexpr int kListWidth = 250;
    static constexpr std::int32_t kOptionDownloadPath = 131;

    // Where a request goes: the IQFEED historicals' queue unless a test puts another in place.
    using DownloadQueue = std::function<void(std::unique_ptr<CIntradayDownload>)>;
    static DownloadQueue EngineQueue();

    explicit CFloatingIntradayDownLoader(DownloadQueue queue = EngineQueue());
    ~CFloatingIntradayDownLoader() override;

    // One request per symbol of "Symbols" (see the list's items), queued in the text's order.
    void StartDownloads();
    // The group "Intraday Download Preferences" with its ten items at their initial values.
    void BuildPropertyList();
    // Whether "Symbols" holds any text.
    bool HasSymbols() const;
    // The toolbar across the top, the splitter below it.
    void AdjustLayout();

    void CreateFaces() override;
    void OnSetFocus() override { m_listView.SetFocus(); }

    CjovBCGPTabWnd& GetTabWindow() override { return m_wndTabs; }
    std::vector<std::unique_ptr<CGridIntradayDownloads>>& GetDownloadGrids() override {
        return m_downloadGrids;
    }

    jov::ui::CBCGPPropList& GetPropList() { return m_wndPropList; }
    jov::ui::PropertyListView& GetListView() { return m_listView; }
    CToolBarBCGjov& GetPropToolBar() { return m_wndPropToolBar; }
    CIntradayDownloadSplitter& GetSplitter() { return m_wndSplitter; }
    int GetPaneHeight() const { return m_nPaneHeight; }

    // The items, by their place in the group.
    enum Item {
        kSymbols,
        kWriteFile,
        kDisplayResults,
        kAscendingOrder,
        kIntervalValue,
        kIntervalType,
        kMaxRecords,
        kStartDate,
        kEndDate,
        kPath,
        kItemCount
    };
    jov::ui::CBCGPProp* GetItem(Item item) const { return m_items[item]; }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);

    DownloadQueue m_queue;
    CIntradayDownloadSplitter m_wndSplitter;
    jov::ui::CBCGPPropList m_wndPropList;
    jov::ui::PropertyListView m_listView;
    CToolBarBCGjov m_wndPropToolBar;
    CjovBCGPTabWnd m_wndTabs;
    // The result grids, one per finished download, in the order they arrived.
    std::vector<std::unique_ptr<CGridIntradayDownloads>> m_downloadGrids;
    jov::ui::CBCGPProp* m_items[kItemCount] = {};
    jov::ui::PropImageStrip m_images;
    std::vector<CString> m_yesNo;
    CGridCellFormat m_cellFormat;
    int m_nPaneHeight = 0;

    DECLARE_MESSAGE_MAP()
};
