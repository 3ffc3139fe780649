#pragma once
// CVDBGridCursor: a grid's view of a database cursor. The grid's filters name the cursor's
// schema columns directly, so the cursor runs them unmapped; result rows count from 0 here and
// from 1 in the cursor.

#include <memory>

#include "common/grid/grid_cursor.h"
#include "engine/database/cursor.h"

class CVDBGridCursor : public IGridCursor {
  public:
    // With mapColumns the grid's filters and sorts go through the cursor's column mapping.
    explicit CVDBGridCursor(CVDBCursor& cursor, bool mapColumns = false)
        : cursor_(cursor), mapColumns_(mapColumns) {}

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override;
    std::int32_t GetRowCount() const override { return cursor_.HasResult() ? cursor_.GetRowCount() : 0; }
    bool SeekRow(std::int32_t row) override;
    CString GetText(std::int32_t field) override;
    double GetNumber(std::int32_t field) override;
    // A row's seek and reads under one hold of the cursor's lock.
    void BeginRowReads() override;
    void EndRowReads() override;

  private:
    class ReadLock;

    CVDBCursor& cursor_;
    bool mapColumns_;
    // Row reads begun and not yet ended; while any are, single reads take no lock of their own.
    std::int32_t rowReads_ = 0;
};

// A grid cursor that owns its database cursor: a grid replaces it at every requery.
class CVDBOwnedGridCursor : public CVDBGridCursor {
  public:
    CVDBOwnedGridCursor(std::unique_ptr<CVDBCursor> cursor, bool mapColumns)
        : CVDBGridCursor(*cursor, mapColumns), owned_(std::move(cursor)) {}
    CVDBCursor& Cursor() { return *owned_; }

  private:
    std::unique_ptr<CVDBCursor> owned_;
};

// The grid cursor over one symbol's rows of a table keyed by symbol; null for a table that is
// not open (no rows).
template <class Cursor>
std::unique_ptr<IGridCursor> MakeSymbolKeyedGridCursor(CVDBTableBase* table, const CString& symbol) {
    if (!table) return nullptr;
    auto cursor = std::make_unique<Cursor>(table);
    cursor->SetKey(symbol);
    return std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false);
}
