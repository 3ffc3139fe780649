#pragma once
// CGridDayList: the quote records of one real-time source as rows, one column per quote field of
// the catalogue (231 columns, the 33 most used shown at first, the others offered in the field
// chooser). The rows are a snapshot taken under the quote set's lock: they change only when the
// owner fills the grid again (at creation, on another source, on refresh), never on a quote
// notice. Ctrl+Enter and Ctrl+I hand the selected row's symbol, with the grid's source, to the
// day view and the intraday window.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gui/grid_ctrl.h"
#include "platform/win/cstring.h"

class CDayQuote;
class CFieldCatalog;
class CSourceList;

class CGridDayList : public CjovBCGPGridCtrl {
  public:
    static constexpr std::int32_t kColumnCount = 231;
    static constexpr std::int32_t kShownColumnCount = 33;
    static constexpr const wchar_t* kStateKey = L"DayListB";
    static constexpr std::int32_t kSymbolFieldId = 1000;

    // Shows a symbol of a source in another window.
    using SymbolOpener = std::function<void(const CString& symbol, const CString& sourceName)>;
    struct Openers {
        SymbolOpener dayView;
        SymbolOpener intradayView;
    };
    // The quote set of a real-time source id, or null; never makes one.
    using QuoteSetFinder = std::function<CDayQuote*(int sourceId)>;

    // Adds the columns from the catalogue's entries, the Symbol column fixed.
    CGridDayList(const CFieldCatalog* catalog, QuoteSetFinder findQuoteSet, Openers openers);

    // The first column frozen, the context menu on, the larger font with option 69 at 1, the
    // base's setup (columns and the layout saved under the state key), two header lines.
    void InitGrid() override;
    // "Copy" and "Copy (with headers)".
    void BuildContextMenu() override;
    // Ctrl+Enter: the day view of the selected row's symbol; nothing without a selection.
    void OpenDetailView() override;
    // Ctrl+I: the intraday window of the selected row's symbol; nothing without a selection.
    void OpenIntradayView() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;

    // Removes every row, then copies every record of the source's quote set (by the source's id
    // in the real-time list), in the set's symbol order, while holding the set's lock: texts of
    // text fields (the symbol for Symbol), the value slots of the others (0 where the source
    // keeps none). No set, or a name the list does not hold, leaves the grid empty.
    void FillFromQuoteSet(const CSourceList& realtimeSources);

    // The source the rows come from; the window copies its own before every fill.
    CString m_strSourceName;
    // The index of the Symbol column.
    std::int32_t m_nSymbolColumn = 0;

  private:
    // The symbol of the selected row, or false when no row is selected.
    bool SelectedSymbol(CString& symbol);

    QuoteSetFinder m_findQuoteSet;
    Openers m_openers;
    const CFieldCatalog* m_pCatalog;
    // The values of the rows, row by row, one per column in layout order.
    std::vector<GridCellValue> m_values;
    std::int32_t m_nRows = 0;
};
