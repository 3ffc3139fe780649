#pragma once
// CFloatingStatistics: the counters of the spreadsheet-side topic machinery as a property list
// of five groups. A client counts its topics' adds, deletes, refreshes and updates and sends
// them with request code 2002; the engine copies the latest block in, and once a second this
// window shows it. Sums and differences of counters are taken in double precision, so more
// deletions than additions show as a negative number (in parentheses).

#include <array>
#include <cstddef>
#include <functional>

#include "common/grid/grid_cell_format.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/jov_bcgp_prop.h"
#include "engine/gui/localviews/statistics_items.h"
#include "engine/gui/window_roles.h"
#include "platform/ui/property_item.h"
#include "platform/ui/property_list_view.h"

class CFloatingStatistics : public CjovBCGPDockingControlBar, public ITimedRefresh {
  public:
    static constexpr UINT kToolBarId = 178;
    static constexpr UINT kPropListId = 2;
    static constexpr UINT kChooseSymbolCommand = 32868;
    static constexpr UINT kChooseSourceCommand = 32869;
    // The drop-down lists' width on the toolbar, in pixels.
    static constexpr int kListWidth = 150;
    static constexpr std::size_t kItemCount = kStatisticsItemCount;

    // The latest block a client sent, as one copy taken under its lock.
    using BlockReader = std::function<CFrameDisplayBlock()>;
    explicit CFloatingStatistics(BlockReader reader);
    ~CFloatingStatistics() override;

    // The list's header and look, for the list's face.
    struct ListLook {
        bool header = false;
        CString nameCaption;
        CString valueCaption;
        bool vsNetLook = false;
    };
    const ListLook& GetListLook() const { return m_listLook; }

    // Fills the list: the five groups and their items, every number 0, the text item
    // "DISABLED".
    void BuildPropertyList();
    // Reads the block once and gives every number item its value; the list view repaints the
    // items whose shown text changed and no other.
    void UpdateValues();
    void RefreshEverySecond() override { UpdateValues(); }
    // The toolbar's face, then the list's below it.
    void CreateFaces() override;
    // The window became active: the keys go to the list.
    void OnSetFocus() override { m_listView.SetFocus(); }

    jov::ui::CBCGPPropList& GetPropList() { return m_wndPropList; }
    // The item at a position of the build order (0 to 70), null before the list is built.
    CjovBCGPProp* GetItem(std::size_t index) const { return m_items.at(index); }

    // The list as shown, attached once the list is built: its texts and its count of repaints
    // (with a face or without), and its rows on the screen.
    jov::ui::PropertyListView& GetListView() { return m_listView; }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // The quote notices every window hears; this one shows no quotes.
    LRESULT OnQuoteNotice(WPARAM, LPARAM) { return 0; }
    // The symbol list of the toolbar stays empty: choosing changes nothing here.
    void OnChooseSymbol() {}

    BlockReader m_readBlock;
    CGridCellFormat m_cellFormat;
    jov::ui::CBCGPPropList m_wndPropList;
    jov::ui::PropertyListView m_listView;
    std::array<CjovBCGPProp*, kItemCount> m_items{};
    ListLook m_listLook;

    DECLARE_MESSAGE_MAP()
};
