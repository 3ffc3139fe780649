#include "engine/database/kit/kit_table.h"

#include <algorithm>
#include <unordered_set>

#include "engine/database/kit/kit_error.h"

namespace jov::database::kit {

RecIdSet Restrict(const RecIdSet& found, const RecIdSet& within) {
    const std::unordered_set<RecId> allowed(within.begin(), within.end());
    RecIdSet kept;
    kept.reserve(std::min(found.size(), within.size()));
    for (RecId id : found)
        if (allowed.count(id)) kept.push_back(id);
    return kept;
}

bool KitTable::SetCurrentRecId(RecId id) {
    currentLoaded_ = false;
    KitStatement statement = database_.Prepare("SELECT 1 FROM " + QuoteIdentifier(name_) + " WHERE rowid=?1");
    statement.Bind(1, KitValue(id));
    current_ = statement.Step() ? id : 0;
    return current_ != 0;
}

bool KitTable::LoadRecId(RecId id) {
    current_ = 0;
    currentLoaded_ = false;
    currentValues_.clear();
    KitStatement statement = database_.Prepare(LoadText());
    statement.Bind(1, KitValue(id));
    if (!statement.Step()) return false;
    current_ = id;
    TakeCurrentRow(statement);
    return true;
}

const std::string& KitTable::LoadText() {
    if (loadText_.empty()) loadText_ = "SELECT * FROM " + QuoteIdentifier(name_) + " WHERE rowid=?1";
    return loadText_;
}

void KitTable::LoadCurrent() {
    if (currentLoaded_) return;
    currentValues_.clear();
    currentLoaded_ = true;
    if (current_ == 0) return;
    KitStatement statement = database_.Prepare(LoadText());
    statement.Bind(1, KitValue(current_));
    if (!statement.Step()) return;
    TakeCurrentRow(statement);
}

void KitTable::TakeCurrentRow(const KitStatement& statement) {
    currentLoaded_ = true;
    currentValues_.clear();
    const int count = statement.ColumnCount();
    // The names are looked up once per shape of the table: a load of a wide row then costs one
    // hash lookup per value read instead of a walk over every column name.
    if (static_cast<size_t>(count) != currentNames_.size()) {
        currentNames_.clear();
        currentIndex_.clear();
        for (int c = 0; c < count; ++c) {
            currentNames_.push_back(statement.ColumnName(c));
            currentIndex_.emplace(currentNames_.back(), static_cast<size_t>(c));
        }
        ++shapeVersion_;
    }
    currentValues_.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) currentValues_.push_back(statement.Column(c));
}

KitValue KitTable::CurrentValue(const std::string& column) {
    LoadCurrent();
    const auto found = currentIndex_.find(column);
    if (found == currentIndex_.end() || found->second >= currentValues_.size()) return KitValue();
    return currentValues_[found->second];
}

std::int32_t KitTable::CurrentPositionOf(const std::string& column) {
    LoadCurrent();
    const auto found = currentIndex_.find(column);
    return found == currentIndex_.end() ? -1 : static_cast<std::int32_t>(found->second);
}

const KitValue& KitTable::CurrentValueAt(std::int32_t position) {
    static const KitValue kNull;
    LoadCurrent();
    if (position < 0 || static_cast<size_t>(position) >= currentValues_.size()) return kNull;
    return currentValues_[static_cast<size_t>(position)];
}

KitValue KitTable::ValueOf(RecId id, const std::string& column) {
    KitStatement statement = database_.Prepare("SELECT " + QuoteIdentifier(column) + " FROM " +
                                               QuoteIdentifier(name_) + " WHERE rowid=?1");
    statement.Bind(1, KitValue(id));
    return statement.Step() ? statement.Column(0) : KitValue();
}

void KitTable::PutValue(const std::string& column, KitValue value) {
    for (size_t i = 0; i < bufferSize_; ++i) {
        if (buffer_[i].first == column) {
            buffer_[i].second = std::move(value);
            return;
        }
    }
    AppendValue(column, std::move(value));
}

void KitTable::AppendValue(const std::string& column, KitValue value) {
    if (bufferSize_ < buffer_.size()) {
        auto& [name, held] = buffer_[bufferSize_];
        if (name != column) name.assign(column);
        held = std::move(value);
    } else {
        buffer_.emplace_back(column, std::move(value));
    }
    ++bufferSize_;
}

RecId KitTable::AddRecord() {
    const std::string& sql = InsertText();
    std::lock_guard lock(database_.Mutex());
    KitStatement statement = database_.Prepare(sql);
    for (size_t i = 0; i < bufferSize_; ++i) statement.Bind(static_cast<int>(i + 1), buffer_[i].second);
    bufferSize_ = 0;
    statement.Run();
    current_ = sqlite3_last_insert_rowid(database_.Handle());
    currentLoaded_ = false;
    return current_;
}

// Records of one kind add the same columns row after row: the statement text is built once per
// column list.
const std::string& KitTable::InsertText() {
    bool same = insertColumns_.size() == bufferSize_ && !insertText_.empty();
    for (size_t i = 0; same && i < bufferSize_; ++i) same = insertColumns_[i] == buffer_[i].first;
    if (same) return insertText_;
    insertText_ = "INSERT INTO " + QuoteIdentifier(name_);
    insertColumns_.clear();
    if (bufferSize_ == 0) {
        insertText_ += " DEFAULT VALUES";
        return insertText_;
    }
    std::string columns, places;
    for (size_t i = 0; i < bufferSize_; ++i) {
        columns += (i ? "," : "") + QuoteIdentifier(buffer_[i].first);
        places += (i ? ",?" : "?") + std::to_string(i + 1);
        insertColumns_.push_back(buffer_[i].first);
    }
    insertText_ += " (" + columns + ") VALUES (" + places + ")";
    return insertText_;
}

void KitTable::UpdateRecord() {
    if (bufferSize_ == 0 || current_ == 0) {
        bufferSize_ = 0;
        return;
    }
    std::string sql = "UPDATE " + QuoteIdentifier(name_) + " SET ";
    for (size_t i = 0; i < bufferSize_; ++i)
        sql += (i ? "," : "") + QuoteIdentifier(buffer_[i].first) + "=?" + std::to_string(i + 1);
    sql += " WHERE rowid=?" + std::to_string(bufferSize_ + 1);
    KitStatement statement = database_.Prepare(sql);
    for (size_t i = 0; i < bufferSize_; ++i) statement.Bind(static_cast<int>(i + 1), buffer_[i].second);
    statement.Bind(static_cast<int>(bufferSize_ + 1), KitValue(current_));
    bufferSize_ = 0;
    currentLoaded_ = false;
    statement.Run();
}

void KitTable::DeleteRecords(const RecIdSet& ids) {
    std::lock_guard lock(database_.Mutex());
    const bool ownTransaction = !database_.InTransaction();
    if (ownTransaction) database_.SetJournaled(false);
    try {
        KitStatement statement =
            database_.Prepare("DELETE FROM " + QuoteIdentifier(name_) + " WHERE rowid=?1");
        for (RecId id : ids) {
            statement.Bind(1, KitValue(id));
            statement.Run();
            statement.Reset();
        }
    } catch (...) {
        if (ownTransaction) database_.SetJournaled(true);
        throw;
    }
    if (ownTransaction) database_.SetJournaled(true);
    currentLoaded_ = false;
}

void KitTable::Truncate() {
    database_.Execute("DELETE FROM " + QuoteIdentifier(name_));
    current_ = 0;
    currentLoaded_ = false;
}

std::int64_t KitTable::RecordCount() {
    KitStatement statement = database_.Prepare("SELECT count(*) FROM " + QuoteIdentifier(name_));
    return statement.Step() ? statement.ColumnInt64(0) : 0;
}

namespace {

// Sets up to this size are handed to SQLite as a row-id list, so that a search or sort within a
// few rows (one symbol's) does not read the whole table.
constexpr size_t kRowIdListLimit = 1000;

// " AND rowid IN (...)" for a small set (the ids are integers, written by us); empty otherwise.
std::string RowIdCondition(const RecIdSet* within) {
    if (!within || within->size() > kRowIdListLimit) return {};
    std::string condition = " AND rowid IN (";
    for (size_t i = 0; i < within->size(); ++i) {
        if (i) condition += ',';
        condition += std::to_string((*within)[i]);
    }
    condition += ')';
    return condition;
}

}  // namespace

RecIdSet KitTable::Collect(const std::string& sql, const std::vector<KitValue>& parameters,
                           const RecIdSet* within) {
    RecIdSet found;
    {
        KitStatement statement = database_.Prepare(sql);
        for (size_t i = 0; i < parameters.size(); ++i) statement.Bind(static_cast<int>(i + 1), parameters[i]);
        while (statement.Step()) found.push_back(statement.ColumnInt64(0));
    }
    // Returned as it is when nothing restricts it: a symbol's thousands of ids are not copied.
    if (!within) return found;
    return Restrict(found, *within);
}

RecIdSet KitTable::SelectAll() {
    return Collect("SELECT rowid FROM " + QuoteIdentifier(name_) + " ORDER BY rowid", {}, nullptr);
}

RecIdSet KitTable::FindValue(const std::string& column, const KitValue& value, const RecIdSet* within) {
    return Collect("SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE " + QuoteIdentifier(column) +
                       "=?1 ORDER BY rowid",
                   {value}, within);
}

RecIdSet KitTable::FindValuePair(const std::string& firstColumn, const KitValue& first,
                                 const std::string& secondColumn, const KitValue& second) {
    // The unary + keeps SQLite off the second column's index: the first column is the selective
    // one (a symbol among all symbols of one day), whose index also yields its rows in RecID order.
    return Collect("SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE " + QuoteIdentifier(firstColumn) +
                       "=?1 AND +" + QuoteIdentifier(secondColumn) + "=?2 ORDER BY rowid",
                   {first, second}, nullptr);
}

namespace {

// "column>=?n AND column<=?m" for the range, its bounds appended to the parameters. A bound
// leaves out rows without a value by itself (a comparison with null is never true); only a range
// open on both sides says so, since an extra test of every row slows the search of a symbol's
// thousands of bars.
std::string RangeCondition(const std::string& quoted, const KitRange& range,
                           std::vector<KitValue>& parameters) {
    if (!range.low && !range.high) return quoted + " IS NOT NULL";
    std::string condition;
    if (range.low) {
        parameters.push_back(range.low->value);
        condition += quoted + (range.low->included ? ">=?" : ">?") + std::to_string(parameters.size());
    }
    if (range.high) {
        parameters.push_back(range.high->value);
        condition += (condition.empty() ? "" : " AND ") + quoted + (range.high->included ? "<=?" : "<?") +
                     std::to_string(parameters.size());
    }
    return condition;
}

}  // namespace

RecIdSet KitTable::FindRange(const std::string& column, const KitRange& range, const RecIdSet* within) {
    const std::string quoted = QuoteIdentifier(column);
    std::vector<KitValue> parameters;
    std::string sql =
        "SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE " + RangeCondition(quoted, range, parameters);
    sql += RowIdCondition(within);
    sql += " ORDER BY " + quoted + ",rowid";
    return Collect(sql, parameters, within);
}

RecIdSet KitTable::FindRangeOfValue(const std::string& valueColumn, const KitValue& value,
                                    const std::string& column, const KitRange& range) {
    const std::string quoted = QuoteIdentifier(column);
    std::vector<KitValue> parameters{value};
    const std::string sql = "SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE " +
                            QuoteIdentifier(valueColumn) + "=?1 AND " +
                            RangeCondition(quoted, range, parameters) + " ORDER BY " + quoted + ",rowid";
    return Collect(sql, parameters, nullptr);
}

RecIdSet KitTable::FindRegEx(const std::string& column, const std::string& pattern, const RecIdSet* within) {
    return Collect("SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE " + QuoteIdentifier(column) +
                       " REGEXP ?1 ORDER BY rowid",
                   {KitValue(pattern)}, within);
}

RecIdSet KitTable::SelectWhere(const std::vector<KitCondition>& conditions,
                               const std::vector<KitSortItem>& order) {
    std::string sql = "SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE 1";
    std::vector<KitValue> parameters;
    for (const KitCondition& condition : conditions) {
        const std::string quoted = QuoteIdentifier(condition.column);
        parameters.push_back(condition.value);
        const std::string place = "?" + std::to_string(parameters.size());
        switch (condition.compare) {
            case KitCondition::Compare::kRegexp:
                sql += " AND " + quoted + " REGEXP " + place;
                break;
            case KitCondition::Compare::kEqual:
                sql += " AND " + quoted + "=" + place;
                break;
            case KitCondition::Compare::kGreater:
                sql += " AND " + quoted + " IS NOT NULL AND " + quoted + ">" + place;
                break;
            case KitCondition::Compare::kLess:
                sql += " AND " + quoted + " IS NOT NULL AND " + quoted + "<" + place;
                break;
        }
    }
    sql += " ORDER BY ";
    for (const KitSortItem& item : order)
        sql += QuoteIdentifier(item.column) + (item.ascending ? " ASC," : " DESC,");
    sql += "rowid";
    return Collect(sql, parameters, nullptr);
}

RecIdSet KitTable::Sort(const RecIdSet& ids, const std::vector<KitSortItem>& order) {
    std::string sql =
        "SELECT rowid FROM " + QuoteIdentifier(name_) + " WHERE 1" + RowIdCondition(&ids) + " ORDER BY ";
    for (const KitSortItem& item : order)
        sql += QuoteIdentifier(item.column) + (item.ascending ? " ASC," : " DESC,");
    sql += "rowid";
    return Collect(sql, {}, &ids);
}

}  // namespace jov::database::kit
