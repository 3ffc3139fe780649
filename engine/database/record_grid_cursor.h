#pragma once
// CVDBRecordGridCursor: a grid's view of a record's selection, for the lists that show a whole
// table through a record instead of an SQL cursor. A query builds the selection (every row of
// the table, narrowed by the grid's filters, ordered by its sort or by the key); a row of the
// grid is a selection item, loaded into the record's values under the database lock.

#include <cstdint>
#include <memory>

#include "common/grid/grid_cursor.h"

class CVDBRecBase;

class CVDBRecordGridCursor : public IGridCursor {
  public:
    // The record comes bound to its table; its fields are its table's columns.
    explicit CVDBRecordGridCursor(std::unique_ptr<CVDBRecBase> record);
    ~CVDBRecordGridCursor() override;

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override;
    std::int32_t GetRowCount() const override;
    // Loads the selection item; false past the selection or when its row was deleted since.
    bool SeekRow(std::int32_t row) override;
    CString GetText(std::int32_t field) override;
    double GetNumber(std::int32_t field) override;

    CVDBRecBase& Record() { return *record_; }

  private:
    std::unique_ptr<CVDBRecBase> record_;
};
