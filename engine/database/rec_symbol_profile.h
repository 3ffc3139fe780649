#pragma once
// The record of one row of a per-symbol profile table (Summary, HistStats): column 0 is the
// symbol key, every other column a value held inside the record itself, of its column's kind.
// A catalogue field id reaches its column through the record's table of id ranges; a text
// column answers its text, a number column its number, a flag "Yes" or "No". Only the record's
// own values are read while answering: no database call.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/database/rec_base.h"
#include "engine/database/table_fundamentals_profile.h"

// Field ids firstId..lastId answer the columns from firstColumn on, one column per id.
struct CFieldColumnRange {
    std::int32_t firstId;
    std::int32_t lastId;
    std::int32_t firstColumn;
};

class CVDBRecSymbolProfile : public CVDBRecBase {
  public:
    // True when the answer changed. An id the record does not serve answers 0 with status 3
    // and never reports a change.
    bool GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) override;
    // The column that answers the field id, or -1.
    std::int32_t ColumnOfField(std::int32_t fieldId) const;
    // Whether the field's column holds a value: false for one never given (stored empty) and
    // for an id the record does not serve.
    bool HasFieldValue(std::int32_t fieldId) const;

    // The writers' update rule of the column's kind; true when the column changed. A column of
    // another kind is left alone.
    bool SetText(std::int32_t column, const CString& text);
    bool SetDouble(std::int32_t column, double value);
    bool SetLong(std::int32_t column, std::int32_t value);
    bool SetBool(std::int32_t column, bool value);
    double GetNumber(std::int32_t column) const;
    CString GetText(std::int32_t column) const;
    CString GetSymbol() const { return Values().KeyText().GetText(); }

  protected:
    CVDBRecSymbolProfile(std::span<const CVDBTableDeclaredColumn> columns,
                         std::span<const CFieldColumnRange> fields);
    // Registers the held values under the declared columns 1 on, in column order, each taken
    // from the array of its column's kind; heldAsLong names a double column that the record
    // holds as a 32-bit value. The arrays must hold exactly what the declaration needs
    // (CVDBInvalidArgument otherwise).
    void RegisterColumns(std::span<CVDBFieldValNewCString> texts, std::span<CVDBFieldValNewDouble> doubles,
                         std::span<CVDBFieldValNewLong> longs, std::span<CVDBFieldValNewBool> bools,
                         std::int32_t heldAsLong = -1);

  private:
    template <class Value>
    Value* Held(std::int32_t column) const;

    std::span<const CVDBTableDeclaredColumn> columns_;
    std::span<const CFieldColumnRange> fields_;
};

// The symbol's row of a profile table. found tells whether the table holds it: the row is then
// read into the record. A missing symbol gives null without create; with create, a new record
// keyed by the symbol whose store adds the row. No table (or an empty symbol) never finds a
// row. The record holds the table lock on return; deleting it releases the lock.
template <class Record>
std::unique_ptr<Record> LoadSymbolProfileRecord(CVDBTableBase* table, const CString& symbol, bool& found,
                                                bool create) {
    found = false;
    auto record = std::make_unique<Record>();
    record->SetTable(table);
    record->LockTable();
    if (table && !symbol.IsEmpty()) found = record->FindByKey(symbol);
    if (found) {
        // A row that cannot be made current keeps the record's start values.
        record->GoToSelectionItem(0);
        return record;
    }
    if (!create) return nullptr;
    record->Values().SetKeyText(symbol);
    return record;
}
