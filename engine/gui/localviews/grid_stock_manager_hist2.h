#pragma once
// CGridStockManagerHist2: the symbols of one historical source's database, one row per row of
// its Symbols table (never copied: the rows are read from the cursor as they are shown), with
// first and last dates, the status of each period and a delete mark. The marks belong to the
// cursor's result: a sort or a new query clears them.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/localviews/stock_manager_services.h"

class CGridStockManagerHist2 : public CProviderGridCtrl, public StockManagerCommands {
  public:
    static constexpr std::int32_t kColumnCount = 12;
    static constexpr std::int32_t kDeleteColumn = 0;
    static constexpr std::int32_t kSymbolColumn = 1;

    // The window outlives its grids and their services.
    explicit CGridStockManagerHist2(const StockManagerServices& services);

    // The columns and settings for the source (its id and its name in the historic list), then
    // the rows.
    void InitGrid(int sourceId, const CString& sourceName, const CString& caption);
    // A new cursor over the source's Symbols table with the grid's filters and sort, and no
    // marks.
    void Requery() override;
    // A sort runs the same cursor again: the rows move, so the marks go.
    void RerunQuery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void OnItemChecked(std::int32_t row, std::int32_t column, bool state) override;
    // Deletes the marked symbols from the database, then queries again.
    void DeleteMarkedSymbols();
    // The window's close: the cursor and the marks go before the databases close.
    void ReleaseCursor();

    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    void OpenDetailView() override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    const CString& GetTabCaption() const { return m_strTabCaption; }
    bool IsMarked(std::int32_t row) const;
    bool m_bTabbed = false;

  private:
    // The names the marks stand for: "***" when every symbol the table holds now is marked and
    // shown, otherwise each marked symbol.
    std::vector<CString> MarkedNames(CHistDBManager& database);
    CString SymbolAt(std::int32_t row);
    CHistSymbolInfoList* SymbolInfoList() const;

    const StockManagerServices& m_stockServices;
    CString m_strTabCaption;
    std::vector<std::int32_t> m_columns;
    std::vector<std::int32_t> m_cursorColumns;  // the columns read from the cursor
    std::vector<unsigned char> m_marks;         // one per result row
};
