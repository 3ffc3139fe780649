#include "engine/gui/grids/grid_dividend_period.h"

#include "engine/database/cursor_dividends.h"

#include <array>

namespace {

constexpr std::int32_t kText = 101;
// The grid's cursor fields are the historic Dividends numbering; the provider cursor maps them.
// clang-format off
const ProviderGridColumn kDividendColumns[] = {
    {L"Symbol", 0, kText, 0, 80, 300605, 17},
    {L"Name", 0, kText, 0, 80, 300606, 20},
    {L"Exchange", 0, kText, 0, 80, 300607, 19},
    {L"Country", 0, kText, 0, 100, 300702, 13},
    {nullptr, 70000, 0, 0, 100, 0, 2},
    {nullptr, 70001, 0, 0, 100, 0, 3},
    {nullptr, 70002, 0, 0, 100, 0, 7},
    {nullptr, 70009, 0, 0, 100, 0, 12},
    {nullptr, 70004, 0, 0, 100, 0, 6},
    {nullptr, 70005, 0, 0, 100, 0, 4},
    {nullptr, 70006, 0, 0, 100, 0, 5},
    {nullptr, 70010, 0, 0, 100, 0, 14},
    {nullptr, 70003, 0, 0, 100, 0, 8, true},
};
// clang-format on
constexpr std::array kNotForEODHD = {70004, 70010, 70003};

// Where a cell's value comes from in a result row: a text, a whole number (dates) or an amount
// of a cursor column, or nothing (an empty text or a 0).
struct RowField {
    enum Kind { kNone, kTextField, kLongField, kDoubleField } kind;
    std::int32_t column;
};
using RowFields = std::array<RowField, CGridDividendPeriod::kColumnCount>;
// Both read by the cursor's own numbering; the currency of an FMP row is empty.
const RowFields kProviderFields = {{{RowField::kTextField, 0},
                                    {RowField::kTextField, 13},
                                    {RowField::kTextField, 14},
                                    {RowField::kTextField, 15},
                                    {RowField::kLongField, 1},
                                    {RowField::kLongField, 2},
                                    {RowField::kDoubleField, 7},
                                    {RowField::kDoubleField, 6},
                                    {RowField::kTextField, 5},
                                    {RowField::kLongField, 3},
                                    {RowField::kLongField, 4},
                                    {RowField::kTextField, 8},
                                    {RowField::kNone, 0}}};
const RowFields kHistoricFields = {{{RowField::kTextField, 17},
                                    {RowField::kTextField, 20},
                                    {RowField::kTextField, 19},
                                    {RowField::kNone, 0},
                                    {RowField::kLongField, 2},
                                    {RowField::kLongField, 3},
                                    {RowField::kDoubleField, 7},
                                    {RowField::kDoubleField, 12},
                                    {RowField::kTextField, 6},
                                    {RowField::kLongField, 4},
                                    {RowField::kLongField, 5},
                                    {RowField::kNone, 0},
                                    {RowField::kDoubleField, 8}}};

GridCellValue ReadCell(IGridCursor& cursor, const RowField& field, bool textColumn) {
    switch (field.kind) {
        case RowField::kTextField:
            return GridCellValue(cursor.GetText(field.column));
        case RowField::kLongField:
            return GridCellValue(
                static_cast<double>(static_cast<std::int32_t>(cursor.GetNumber(field.column))));
        case RowField::kDoubleField:
            return GridCellValue(cursor.GetNumber(field.column));
        case RowField::kNone:
            break;
    }
    return textColumn ? GridCellValue(CString()) : GridCellValue(0.0);
}

}  // namespace

CGridDividendPeriod::CGridDividendPeriod(std::int32_t sourceId, CProviderGridServices services,
                                         DividendPeriodCursorMaker makeCursor)
    : CProviderMonthGridCtrl(std::move(services)), m_makeCursor(std::move(makeCursor)) {
    m_nSourceId = sourceId;
    m_columns =
        AddProviderGridColumns(GetLayout(), kDividendColumns, [sourceId](const ProviderGridColumn& column) {
            if (sourceId != kEODHD) return true;
            for (const std::int32_t id : kNotForEODHD)
                if (column.catalogueId == id) return false;
            return true;
        });
}

void CGridDividendPeriod::Requery() {
    DividendPeriodQuery query;
    query.sourceName = m_strSourceName;
    query.sourceId = m_nSourceId;
    query.firstDay = m_nFirstDay;
    query.lastDay = m_nLastDay;
    query.retrievedOnly = m_bHistoricWindow && IsProviderSource();
    Bind(MakeCursor(query));
}

std::unique_ptr<IGridCursor> CGridDividendPeriod::MakeCursor(const DividendPeriodQuery& query) {
    if (m_makeCursor) return m_makeCursor(query);
    if (!IsProviderSource()) return nullptr;
    CVDBTableBase* dividends = ProviderTable(m_nSourceId, L"Dividends");
    CVDBTableBase* symbols =
        ProviderTable(m_nSourceId, m_nSourceId == kEODHD ? L"EODHDSymbols" : L"FMPSymbols");
    if (!dividends || !symbols) return nullptr;
    return MakeDividendPeriodGridCursor(dividends, symbols, true, query.firstDay, query.lastDay,
                                        query.retrievedOnly);
}

void CGridDividendPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    IGridCursor* cursor = GetCursor();
    if (!cursor) return;
    const GridCursorRowReads reads(*cursor);
    if (!cursor->SeekRow(index)) return;
    RowFields fields = IsProviderSource() ? kProviderFields : kHistoricFields;
    if (m_nSourceId == kFMP) fields[kCurrency] = {RowField::kNone, 0};
    for (std::int32_t column = 0; column < kColumnCount; ++column) {
        const std::int32_t item = m_columns[static_cast<size_t>(column)];
        if (item == kNoColumn || static_cast<size_t>(item) >= row.items.size()) continue;
        GridCellValue& value = row.items[static_cast<size_t>(item)].m_value;
        value = ReadCell(*cursor, fields[static_cast<size_t>(column)], value.Text() != nullptr);
    }
}

void CGridDividendPeriod::BuildContextMenu() { AppendCopyItems(!m_bHistoricWindow); }

void CGridDividendPeriod::OnContextCommand(UINT id) {
    CProviderMonthGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_nSourceId);
}

bool CGridDividendPeriod::OnDoubleClick(GridHit hit, std::int32_t row) {
    if (m_bHistoricWindow) return false;
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_nSourceId);
}
