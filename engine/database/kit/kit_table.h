#pragma once
// One table of a local database as the record layer sees it: rowids as RecIDs, a current record
// with a record buffer that an add or an update writes, searches that answer ordered RecID
// sets, and sorts of such sets. Table and column names reach statements only as quoted
// identifiers and come from the table schemas; values are always bound parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_value.h"

namespace jov::database::kit {

using RecId = std::int64_t;
// RecIDs in the order a search or a sort gave them.
using RecIdSet = std::vector<RecId>;

struct KitBound {
    KitValue value;
    bool included = true;
};

// Both bounds optional: a missing bound leaves that side open.
struct KitRange {
    std::optional<KitBound> low;
    std::optional<KitBound> high;
};

struct KitSortItem {
    std::string column;
    bool ascending = true;
};

// One term of a select over the whole table: the column compared with a bound value.
struct KitCondition {
    enum class Compare { kRegexp, kEqual, kGreater, kLess };
    std::string column;
    Compare compare = Compare::kEqual;
    KitValue value;
};

// The items of found that are also in within, in the order of found.
RecIdSet Restrict(const RecIdSet& found, const RecIdSet& within);

class KitTable {
  public:
    KitTable(KitDatabase& database, std::string name) : database_(database), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    KitDatabase& Database() { return database_; }

    // The current record: 0 until one is made current.
    RecId CurrentRecId() const { return current_; }
    // Makes the row current; false (and nothing current) when it does not exist.
    bool SetCurrentRecId(RecId id);
    // SetCurrentRecId and the row's values read in the same statement, for a caller that reads
    // the row next.
    bool LoadRecId(RecId id);
    // The current record's value of the column (null without a current record).
    KitValue CurrentValue(const std::string& column);
    // The current record's values by position: the position of a column (-1 when the table has
    // none of that name) stays valid while ShapeVersion stays the same, so a reader of wide rows
    // can look its names up once instead of once per value.
    std::int32_t CurrentPositionOf(const std::string& column);
    const KitValue& CurrentValueAt(std::int32_t position);
    std::uint64_t ShapeVersion() const { return shapeVersion_; }
    // Reads the current record's values unless they are read already.
    void LoadCurrent();
    KitValue ValueOf(RecId id, const std::string& column);

    // The record buffer: emptied, then filled value by value; an add inserts it as a new row
    // (columns left out take their defaults), an update writes it into the current row.
    void SetBlank() { bufferSize_ = 0; }
    void PutValue(const std::string& column, KitValue value);
    // PutValue for a column the buffer does not hold yet (a whole row written after SetBlank).
    void AppendValue(const std::string& column, KitValue value);
    RecId AddRecord();
    // Makes a row known to exist (inserted by the caller's own statement, or just found) current.
    void NoteCurrent(RecId id) {
        current_ = id;
        currentLoaded_ = false;
    }
    void UpdateRecord();

    void DeleteRecords(const RecIdSet& ids);
    void Truncate();
    std::int64_t RecordCount();

    RecIdSet SelectAll();
    // Rows whose column equals the value, in RecID order.
    RecIdSet FindValue(const std::string& column, const KitValue& value, const RecIdSet* within = nullptr);
    // The rows holding both values, in RecID order, in one query on the first column's index (a
    // narrowing of one column's rows by the other would read every row of the second value).
    RecIdSet FindValuePair(const std::string& firstColumn, const KitValue& first,
                           const std::string& secondColumn, const KitValue& second);
    // Rows whose column lies in the range, in ascending order of the column.
    RecIdSet FindRange(const std::string& column, const KitRange& range, const RecIdSet* within = nullptr);
    // Rows whose value column equals the value and whose column lies in the range, in ascending
    // order of the column (ties in RecID order): one search that keeps its prepared statement,
    // where a search within a found set writes the set into a new statement text.
    RecIdSet FindRangeOfValue(const std::string& valueColumn, const KitValue& value,
                              const std::string& column, const KitRange& range);
    // Rows whose column text the PCRE2 pattern matches, in RecID order.
    RecIdSet FindRegEx(const std::string& column, const std::string& pattern,
                       const RecIdSet* within = nullptr);
    // The rows meeting every condition, ordered by the items (ties in RecID order): the searches
    // and the sort of the whole table in one statement, so that no set of every row is built,
    // narrowed and sorted in steps. A greater or less term leaves out rows without a value, as
    // FindRange does.
    RecIdSet SelectWhere(const std::vector<KitCondition>& conditions, const std::vector<KitSortItem>& order);
    // The set's RecIDs ordered by the items (ties in RecID order).
    RecIdSet Sort(const RecIdSet& ids, const std::vector<KitSortItem>& order);

  private:
    RecIdSet Collect(const std::string& sql, const std::vector<KitValue>& parameters, const RecIdSet* within);
    const std::string& InsertText();
    // "SELECT * ... WHERE rowid=?1": built once, as rows are loaded one by one.
    const std::string& LoadText();
    // Takes the values of the statement's row as the current record's.
    void TakeCurrentRow(const KitStatement& statement);

    KitDatabase& database_;
    std::string name_;
    RecId current_ = 0;
    // The row being written: its first bufferSize_ entries. Entries past it stay allocated, so
    // that row after row of a store reuses the column names' storage instead of copying them anew.
    std::vector<std::pair<std::string, KitValue>> buffer_;
    size_t bufferSize_ = 0;
    bool currentLoaded_ = false;
    std::vector<std::string> currentNames_;
    std::unordered_map<std::string, size_t> currentIndex_;
    std::vector<KitValue> currentValues_;
    std::uint64_t shapeVersion_ = 0;
    std::string loadText_;
    std::vector<std::string> insertColumns_;
    std::string insertText_;
};

}  // namespace jov::database::kit
