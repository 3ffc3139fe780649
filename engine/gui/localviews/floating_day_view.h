#pragma once
// CFloatingDayView: one live quote, one symbol of one real-time source, as a property list of
// every quote field in six groups. The window follows the record of its (symbol, source) pair
// through the global document; the record posts a notice whenever its values advance and the
// window copies the record's values into the list. Two lists on its toolbar choose the symbol
// and the source.
//
// Everything here runs on the GUI thread while the source's threads write the record. A notice
// may arrive after its record was deleted from its set: the window reads a record only under
// the set's lock and only while the set still keeps it for the window's symbol; the removal
// notice that follows such a deletion empties the view.

#include <cstddef>
#include <vector>

#include "common/grid/grid_cell_format.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/jov_bcgp_prop.h"
#include "engine/gui/window_roles.h"
#include "platform/ui/property_item.h"
#include "platform/ui/property_list_view.h"

class CDayQuote;
class CDayQuoteThread;
class CQuote2;

class CFloatingDayView : public CjovBCGPDockingControlBar, public ISymbolView {
  public:
    static constexpr UINT kToolBarId = 178;
    static constexpr UINT kPropListId = 2;
    static constexpr UINT kChooseSymbolCommand = 32868;
    static constexpr UINT kChooseSourceCommand = 32869;
    static constexpr int kListWidth = 150;
    // The last entry of the source list: no source.
    static constexpr const wchar_t* kNoSource = L"<UNUSED>";
    // Trade Time shows milliseconds for the one source that delivers them.
    static constexpr const wchar_t* kMillisecondSource = L"IQFEED";
    static constexpr int kTimeFormat = 5;
    static constexpr int kMillisecondTimeFormat = 12;

    CFloatingDayView();
    ~CFloatingDayView() override;

    // The list's header and look, for the list's face.
    struct ListLook {
        bool header = false;
        bool vsNetLook = false;
    };
    const ListLook& GetListLook() const { return m_listLook; }

    // Follows another pair: the old one is unsubscribed, the symbol taken (an empty source name
    // keeps the source; the lists may turn the symbol into the set's first or an empty one, the
    // source into "<UNUSED>"), the new pair subscribed and its record shown.
    void SetSourceAndSymbol(const CString& symbol, const CString& sourceName) override;
    // Copies the record's values into the items, under its set's lock and only while the set
    // keeps it for the symbol; null shows the empty values of the current source.
    void ShowQuote(const CQuote2* record);
    // The toolbar's lists: the sources that have a quote set, then "<UNUSED>"; the symbols of
    // the source's set.
    void FillSourceCombo();
    void FillSymbolCombo();
    // The six groups and their 208 items, each number 0 and each text empty.
    void BuildPropertyTree();

    void CreateFaces() override;
    void OnSetFocus() override { m_listView.SetFocus(); }

    const CString& GetSymbol() const { return m_strSymbol; }
    const CString& GetSourceName() const { return m_strSource; }
    jov::ui::CBCGPPropList& GetPropList() { return m_wndPropList; }
    jov::ui::PropertyListView& GetListView() { return m_listView; }
    CjovBCGPProp* GetTradeTimeItem() const { return m_pTradeTime; }
    // The item of a field id, or null.
    CjovBCGPProp* FindItem(int fieldId) const;

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnQuoteNotice(WPARAM record, LPARAM);
    void OnSymbolSelected();
    void OnSourceSelected();
    void OnSymbolDropDown() { FillSymbolCombo(); }
    void OnSourceDropDown() { FillSourceCombo(); }
    // Unsubscribes the old pair, takes the symbol and source (refilling the source list when
    // asked), refills the symbol list, subscribes the new pair and shows its record.
    void FollowPair(const CString& symbol, const CString& sourceName, bool refillSources);
    // True when an item's value changed.
    bool FillItems(const CQuote2& record);

    CjovBCGPProp* m_pTradeTime = nullptr;
    std::vector<CjovBCGPProp*> m_items;  // in the tree's order; the list owns them
    jov::ui::CBCGPPropList m_wndPropList;
    jov::ui::PropertyListView m_listView;
    CString m_strSymbol;
    CString m_strSource;
    CGridCellFormat m_cellFormat;
    ListLook m_listLook;

    DECLARE_MESSAGE_MAP()
};
