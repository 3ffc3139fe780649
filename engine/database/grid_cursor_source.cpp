#include "engine/database/grid_cursor_source.h"

bool CVDBGridCursor::Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) {
    cursor_.Open(&filters, &sorts, mapColumns_);
    return cursor_.HasResult();
}

// The cursor's lock for one seek or read, unless the row's reads hold it already.
class CVDBGridCursor::ReadLock {
  public:
    explicit ReadLock(CVDBGridCursor& owner) : cursor_(owner.rowReads_ == 0 ? &owner.cursor_ : nullptr) {
        if (cursor_) cursor_->LockTable();
    }
    ~ReadLock() {
        if (cursor_) cursor_->UnlockTable();
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

  private:
    CVDBCursor* cursor_;
};

bool CVDBGridCursor::SeekRow(std::int32_t row) {
    const ReadLock lock(*this);
    return cursor_.SetCurrentRow(row + 1);
}

CString CVDBGridCursor::GetText(std::int32_t field) {
    const ReadLock lock(*this);
    return cursor_.GetTextString(field);
}

double CVDBGridCursor::GetNumber(std::int32_t field) {
    const ReadLock lock(*this);
    return cursor_.GetDouble(field);
}

void CVDBGridCursor::BeginRowReads() {
    if (rowReads_++ == 0) cursor_.LockTable();
}

void CVDBGridCursor::EndRowReads() {
    if (rowReads_ > 0 && --rowReads_ == 0) cursor_.UnlockTable();
}
