#pragma once
// An ordered set of RecIDs of one table with a current position: the rows of one symbol, all
// rows in key order, the rows a grid shows. The date operations turn a day number into a
// position in the set and back; they expect the set ascending by the day column.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/database/kit/kit_table.h"
#include "platform/win/cstring.h"

class CVDBTableSchema;

// One column of one kit table, as the selections search it.
struct CVDBFieldRef {
    std::shared_ptr<jov::database::kit::KitTable> table;
    std::string column;
    explicit operator bool() const { return table && !column.empty(); }
};

class CVDBSelection {
  public:
    using RecIdSet = jov::database::kit::RecIdSet;
    using RecId = jov::database::kit::RecId;

    CVDBSelection(CVDBFieldRef first, const CVDBTableSchema* schema);
    static CVDBSelection* CVDBSelectionFromSet(RecIdSet set, const CVDBTableSchema* schema);
    static void Delete(CVDBSelection* selection) { delete selection; }

    void Rebind(CVDBFieldRef first, CVDBFieldRef second, CVDBFieldRef third);

    // Finds over the whole table on the first field; positioned on item 1 when rows came back.
    bool FindLong(std::int32_t n);
    bool FindText(const CString& text);
    bool FindFirstColumn1To59();
    bool FindKeyPrefix(std::int64_t k, bool ascending);
    bool FindLongSorted(std::int32_t n);

    bool Last();
    // The 1-based position of the first row of the set whose first field holds the text; -1.
    int IndexOfText(const CString& text) const;
    bool ContainsText(const CString& text);

    bool GoToDay(std::int32_t day);
    bool GetDateIndex(std::int32_t day, std::int32_t& index) const;
    bool GetValidDateOrNext(std::int32_t day, std::int32_t& found) const;
    bool GoToValue(double x);
    bool GetValueIndex(double x, std::int32_t& index) const;
    bool GetValidValueOrNext(double x, double& found) const;

    bool HasSet() const { return set_.has_value(); }
    const RecIdSet* Set() const { return set_ ? &*set_ : nullptr; }
    std::int32_t Count() const { return set_ ? static_cast<std::int32_t>(set_->size()) : 0; }
    // The RecID at a 1-based position; 0 outside the set.
    RecId ItemAt(std::int32_t position) const;
    std::int32_t Position() const { return position_; }
    RecId GetRecId() const { return recId_; }
    // Moves to a 1-based position (0 or beyond the set: none) and takes its RecID.
    bool SetPosition(std::int32_t position);
    const CVDBFieldRef& FirstField() const { return first_; }
    const CVDBFieldRef& SecondField() const { return second_; }
    const CVDBTableSchema* Schema() const { return schema_; }

  private:
    // The values of one column for every item of the set, read once per set and field: the date
    // answers count rows in a range many times over the same selection.
    struct ColumnValues {
        bool loaded = false;
        std::vector<double> values;  // NaN where the row holds nothing
    };

    bool TakeFound(RecIdSet found);
    void ForgetValues();
    const std::vector<double>& ValuesOf(const CVDBFieldRef& field, ColumnValues& cache) const;
    std::int32_t CountInRange(const CVDBFieldRef& field, ColumnValues& cache, double low, double high) const;
    CVDBFieldRef ValueColumnField() const;

    CVDBFieldRef first_;
    CVDBFieldRef second_;
    CVDBFieldRef third_;
    std::int32_t position_ = 0;
    std::optional<RecIdSet> set_;
    RecId recId_ = 0;
    const CVDBTableSchema* schema_;
    mutable ColumnValues days_;
    mutable ColumnValues positionValues_;
};
