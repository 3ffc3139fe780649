#pragma once
// A record whose every column is a value it owns (texts, numbers), written with the
// compare-and-assign rule: a text when it differs, an integer when it differs, a double when it
// differs and the held value is 0 or the difference is at least 0.000001.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/rec_base.h"

class CVDBRecOwnedValues : public CVDBRecBase {
  public:
    explicit CVDBRecOwnedValues(std::int32_t columnCount);

    bool SetText(std::int32_t column, const CString& text);
    bool SetDouble(std::int32_t column, double value);
    bool SetLong(std::int32_t column, std::int32_t value);
    CString GetText(std::int32_t column) const;
    double GetDouble(std::int32_t column) const;
    std::int32_t GetLong(std::int32_t column) const;
    // Stores a new record, or an existing one with changed columns; true when stored.
    bool StoreWhenChanged();
    // Clears every value and marks the record new.
    void StartNewRecord();
    // A key value of a new record: changed, and having a value when not empty.
    void SetKeyValue(std::int32_t column, const CString& text);
    void SetKeyValue(std::int32_t column, double value);

  protected:
    // Registers an owned value of the kind (CVDBFieldValNew::Kind) for the column.
    void AddValue(std::int32_t column, std::int32_t kind, bool key);

  private:
    CVDBFieldValNew* Value(std::int32_t column) const;
    std::vector<std::unique_ptr<CVDBFieldValNew>> owned_;
};
