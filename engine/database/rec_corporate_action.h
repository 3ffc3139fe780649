#pragma once
// The record base of a symbol's corporate actions (dividends, splits): the symbol's rows as a
// selection in date order, the current row held as plain column values with present and
// changed flags, the date positioning of the historical answers, and the one merge walk that
// lays a provider's date groups over the stored rows.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/database/kit/kit_value.h"
#include "engine/database/rec_base.h"
#include "engine/database/table_corporate_actions.h"

class CVDBRecCorporateAction : public CVDBRecBase {
  public:
    using RecIdSet = jov::database::kit::RecIdSet;
    // One date of a provider's items, already summed or paired as the member asks; `write`
    // puts the group's values into the record through the Set calls.
    struct Group {
        std::int32_t date = 0;
        bool valued = false;
        std::function<void(CVDBRecCorporateAction&)> write;
    };
    struct MergeResult {
        std::int32_t steps = 0;
        std::int32_t lastDate = 0;
    };

    ~CVDBRecCorporateAction() override;

    // Binds to the table, takes its lock for the record (released by the destructor or
    // UnlockTable), and selects the symbol's rows; found tells whether it has any.
    void Select(CVDBTableCorporateActions* table, std::int32_t symbolId, bool& found);

    void Load() override;
    // Writes the field's value straight into the row's answer cell; status 3 for an unknown id.
    bool AnswerRow(std::int32_t fieldId, long row, CRequestArray& request) override;
    // Adds the new row or updates the current one with the changed columns.
    bool Save();

    // a < 0: the a-th row from the end (-1 the last); a >= 0: the last row dated a or earlier.
    bool GoToDate(std::int32_t a);
    // a < 0: the date of the a-th row from the end; a >= 0: the first date from a to a + 9999.
    bool GetValidDateOrNext(std::int32_t a, std::int32_t& date);

    // Walks the stored rows and the groups (both ascending by date).
    MergeResult Merge(const std::vector<Group>& groups);

    std::int32_t GetSymbolId() const { return symbolId_; }
    std::int32_t GetRowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t GetDate() const { return static_cast<std::int32_t>(Raw(2).AsInt64()); }
    std::int32_t GetLong(std::int32_t column) const {
        return static_cast<std::int32_t>(Raw(column).AsInt64());
    }
    double GetDouble(std::int32_t column) const { return Raw(column).AsDouble(); }
    CString GetText(std::int32_t column) const { return CString(Raw(column).AsText()); }
    bool IsChanged(std::int32_t column) const { return changed_[static_cast<size_t>(column)] != 0; }

    // The comparison rule of every merge: a long or text takes a different value; a double
    // takes one that differs by at least 1e-6, or any that differs from a stored 0.
    void SetLong(std::int32_t column, std::int32_t value);
    void SetDouble(std::int32_t column, double value);
    void SetText(std::int32_t column, const CString& value, int maxLength);

  protected:
    explicit CVDBRecCorporateAction(std::int32_t columnCount);
    CVDBTableCorporateActions* Table() const { return static_cast<CVDBTableCorporateActions*>(GetTable()); }

  private:
    const jov::database::kit::KitValue& Raw(std::int32_t column) const {
        return values_[static_cast<size_t>(column)];
    }
    void Put(std::int32_t column, jov::database::kit::KitValue value);
    void NewRow(std::int32_t date);
    bool LoadRow(RecId id);
    bool AnyChanged() const;

    std::int32_t columnCount_;
    std::int32_t symbolId_ = 0;
    RecIdSet rows_;
    size_t position_ = 0;
    bool isNew_ = false;
    std::vector<jov::database::kit::KitValue> values_;
    std::vector<std::uint8_t> present_;
    std::vector<std::uint8_t> changed_;
};
