#pragma once
// CGridStockManager: the quote records of one real-time source, one row per symbol, with a
// delete mark and an intraday switch. The rows are a snapshot of the quote set taken under its
// lock; the marks change only through the context menu (a click on a check cell does not toggle
// it) and reach the quote set only when the window applies them.

#include <cstdint>
#include <vector>

#include "common/grid/grid_cell_value.h"
#include "engine/gui/grid_ctrl.h"
#include "engine/gui/localviews/stock_manager_services.h"

class CGridStockManager : public CjovBCGPGridCtrl, public StockManagerCommands {
  public:
    static constexpr std::int32_t kColumnCount = 11;
    static constexpr UINT kToggleIntraday = 1005;
    enum Column : std::int32_t {
        kDeleteColumn,
        kSymbolColumn,
        kIntradayColumn,
        kNameColumn,
        kExchangeColumn,
        kLastPriceColumn,
        kLastTradeTimeColumn,
        kLastUpdateColumn,
        kPreviousCloseColumn,
        kBidColumn,
        kAskColumn,
    };

    // The window outlives its grids and their services.
    explicit CGridStockManager(const StockManagerServices& services);

    // The columns and settings for the source (its id and its name in the real-time list), then
    // the rows.
    void InitGrid(int sourceId, const CString& sourceName, const CString& caption);
    // Copies every record of the source's quote set, in the set's symbol order; marks and
    // intraday changes not yet applied are lost.
    void Requery() override;
    // Marked symbols leave the quote set in one deletion; the changed intraday switches of the
    // other rows are applied to their records; then the rows are copied again.
    void ApplyChanges();

    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    void OpenDetailView() override;
    void OpenIntradayView() override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void OnItemChecked(std::int32_t row, std::int32_t column, bool state) override;

    int GetSourceId() const { return m_nSourceId; }
    const CString& GetTabCaption() const { return m_strTabCaption; }
    bool m_bTabbed = false;

  protected:
    void RedrawRows() override;

  private:
    struct DayRow {
        CString symbol;
        bool deleteMark = false;
        bool intradayBuilt = false;
        bool intraday = false;
        bool notFound = false;
        std::vector<GridCellValue> values;  // by column
    };
    void AddColumns();
    // The snapshot rows the command acts on: the selected rows, or the row right-clicked.
    std::vector<DayRow*> TargetRows();
    DayRow* RowShownAt(std::int32_t row);
    void OpenSymbolAt(std::int32_t row, const StockManagerServices::SymbolOpener& opener);

    const StockManagerServices& m_services;
    int m_nSourceId = -1;
    CString m_strSourceName;
    CString m_strTabCaption;
    std::vector<DayRow> m_rows;
    // A click toggled a check cell: the cached rows are read again from the snapshot.
    bool m_bUndoClick = false;
};
