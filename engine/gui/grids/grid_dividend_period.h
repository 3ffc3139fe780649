#pragma once
// CGridDividendPeriod: every dividend of one data source within one calendar month. Over EODHD
// (1031) or FMP (1037) it reads that provider's Dividends with its symbols table; over any other
// source the source's historic database. The column set is fixed by the source id the grid is
// built with (EODHD has no type, currency or franked column); what a row shows follows the
// source current when it is filled.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/grids/provider_month_grid.h"

// What the grid asks for: one month's dividends of one source. Over a provider, retrievedOnly
// limits the rows to symbols whose status is "Retrieved".
struct DividendPeriodQuery {
    CString sourceName;
    std::int32_t sourceId = -1;
    std::int32_t firstDay = 0;
    std::int32_t lastDay = 0;
    bool retrievedOnly = false;
};
// The cursor over the source's tables, or null when they are not open (no rows). Without one the
// grid reads a provider's tables, or the source's historic database, through its services.
using DividendPeriodCursorMaker = std::function<std::unique_ptr<IGridCursor>(const DividendPeriodQuery&)>;

class CGridDividendPeriod : public CProviderMonthGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;
    static constexpr std::int32_t kFMP = 1037;
    // The thirteen possible columns, in display order.
    enum Column {
        kSymbol,
        kName,
        kExchange,
        kCountry,
        kExDate,
        kPaidDate,
        kAmount,
        kAdjusted,
        kType,
        kRecordDate,
        kDeclaredDate,
        kCurrency,
        kFranked,
        kColumnCount
    };

    CGridDividendPeriod(std::int32_t sourceId, CProviderGridServices services,
                        DividendPeriodCursorMaker makeCursor);

    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    // A double click on a row retrieves its symbol; true when the grid handled it, false when it
    // belongs to the pack (historic-window mode, or nothing under the pointer).
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    // The columns of one dividend (kExDate to kFranked) as a row of the source reads them: an
    // EODHD or FMP row by its provider's Dividends numbering, any other by the historic one.
    static std::span<const ProviderGridColumn> DividendReading(std::int32_t sourceId);

    // The grid index of one of the thirteen columns; kNoColumn when not built.
    std::int32_t ColumnIndex(Column column) const { return m_columns[static_cast<size_t>(column)]; }

  private:
    bool IsProviderSource() const { return m_nSourceId == kEODHD || m_nSourceId == kFMP; }
    // The owner's maker when it gave one; else over a provider its tables through the services,
    // and no rows for a historic source.
    std::unique_ptr<IGridCursor> MakeCursor(const DividendPeriodQuery& query);

    DividendPeriodCursorMaker m_makeCursor;
    std::vector<std::int32_t> m_columns;
};
