#include "engine/database/cursor.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <variant>

#include "engine/core/date_helpers.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/lock_holder.h"
#include "engine/database/log_date_time.h"
#include "engine/database/table_base.h"
#include "engine/database/table_schema.h"

using jov::database::GuardedCall;
using jov::database::kit::KitValue;

namespace {

constexpr std::int64_t kHighPart = std::int64_t{1} << 32;

// LIKE's wildcards and its escape character, escaped with a backslash (the term says ESCAPE).
std::wstring EscapeLike(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'%' || c == L'_' || c == L'\\') escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

CVDBCursor::CVDBCursor(CVDBTableBase* table, std::int32_t keyColumn) : table_(table), keyColumn_(keyColumn) {
    if (table_) baseSelect_ = table_->GetSchema().BuildSelectText(false);
}

CVDBCursor::~CVDBCursor() {
    if (result_ && lock_) {
        lock_->Lock();
        result_.reset();
        lock_->Unlock();
    }
}

CString CVDBCursor::ColumnName(std::int32_t column, bool withTable) const {
    return table_ ? table_->GetFieldName(column, withTable) : CString();
}

CString CVDBCursor::Parameter(KitValue value) {
    parameters_.push_back(std::move(value));
    CString placeholder;
    placeholder.Format(L"?%d", static_cast<int>(parameters_.size()));
    return placeholder;
}

void CVDBCursor::SetKey(const CString& key) {
    if (!table_) return;
    keyParameters_.clear();
    if (key.IsEmpty()) {
        keyTerm_.Empty();
        return;
    }
    // The key is always the statement's first parameter.
    keyTerm_ = L" " + ColumnName(keyColumn_) + L" = ?1";
    keyParameters_.push_back(KitValue(key.ToUtf8()));
}

void CVDBCursor::SetKeyRange(std::int32_t a) {
    if (!table_) return;
    keyParameters_.clear();
    if (a == 0) {
        keyTerm_.Empty();
        return;
    }
    const std::int64_t base = static_cast<std::int64_t>(a) * kHighPart;
    const CString name = ColumnName(keyColumn_);
    keyTerm_.Format(L" %s > %lld AND %s < %lld", name.GetString(), static_cast<long long>(base + 1),
                    name.GetString(), static_cast<long long>(base + 99999));
}

void CVDBCursor::SetPeriodFilter(std::int32_t first, std::int32_t last, bool retrievedOnly) {
    if (!table_ || !joinedTable_) return;
    keyParameters_.clear();
    keyTerm_.Empty();
    if (first == 0) return;
    const CString date = ColumnName(periodDateColumn_, true);
    keyTerm_.Format(L" %s >= %d and %s <= %d", date.GetString(), first, date.GetString(), last);
    if (!retrievedOnly) return;
    // Both symbols tables name the column fldStatus, at a different place in each.
    const std::int32_t statusColumn = joinedTable_->GetTableName() == L"FMPSymbols" ? 17 : 7;
    keyParameters_.push_back(KitValue(std::string("Retrieved")));
    CString status;
    status.Format(L" and  %s = ?%d", joinedTable_->GetFieldName(statusColumn, true).GetString(),
                  static_cast<int>(keyParameters_.size()));
    keyTerm_ += status;
}

CString CVDBCursor::BuildTextTerm(const CString& column, const CString& text, std::int32_t mode) {
    CString lowered = text;
    lowered.MakeLower();
    const std::wstring escaped = EscapeLike(lowered.str());
    switch (mode) {
        case CGridColumnFilterInfo::kBeginsWith:
            return L"lower(" + column + L") LIKE " + Parameter(KitValue(CString(escaped + L"%").ToUtf8())) +
                   L" ESCAPE '\\'";
        case CGridColumnFilterInfo::kContains:
            return L"lower(" + column + L") LIKE " +
                   Parameter(KitValue(CString(L"%" + escaped + L"%").ToUtf8())) + L" ESCAPE '\\'";
        case CGridColumnFilterInfo::kEquals:
            return L"lower(" + column + L") = " + Parameter(KitValue(lowered.ToUtf8()));
        default:
            return CString();
    }
}

CString CVDBCursor::BuildNumberTerm(const CString& column, double number, std::int32_t mode) {
    static const wchar_t* const kTerms[] = {L"%s = %.3f", L"%s > %.3f", L"%s < %.3f"};
    if (mode < 0 || mode > 2) return CString();
    CString term;
    term.Format(kTerms[mode], column.GetString(), number);
    return term;
}

CString CVDBCursor::DateTerm(const CString& column, double day, std::int32_t mode) const {
    const CString d(SortableDayText(day));
    CString term;
    switch (mode) {
        case CGridColumnFilterInfo::kEqual:
            term.Format(L"%s BETWEEN '%s 00:00:00' AND '%s 23:59:59.999'", column.GetString(), d.GetString(),
                        d.GetString());
            break;
        case CGridColumnFilterInfo::kGreater:
            term.Format(L"%s > '%s 23:59:59.999'", column.GetString(), d.GetString());
            break;
        case CGridColumnFilterInfo::kLess:
            term.Format(L"%s < '%s 00:00:00'", column.GetString(), d.GetString());
            break;
        default:
            break;
    }
    return term;
}

CString CVDBCursor::TermColumnName(std::int32_t field) const {
    const CString name = ColumnName(field);
    if (name.IsEmpty() || !joinedTable_) return name;
    const CVDBFieldNew* own = table_->GetSchema().FindColumn(field);
    if (!own || own->joined) return name;
    // A column that the joined table names too would make the term ambiguous: it is this table's.
    for (const auto& joined : joinedTable_->GetSchema().Columns())
        if (!joined->joined && joined->name.CompareNoCase(name.GetString()) == 0)
            return ColumnName(field, true);
    return name;
}

CString CVDBCursor::TermOf(const CGridColumnFilterInfo& filter, bool mapColumns) {
    const std::int32_t field = mapColumns ? MapColumn(filter.columnIndex) : filter.columnIndex;
    const CString name = TermColumnName(field);
    if (name.IsEmpty()) return CString();
    switch (filter.kind) {
        case CGridColumnFilterInfo::kTextFilter:
            return BuildTextTerm(name, filter.text, filter.textMode);
        case CGridColumnFilterInfo::kNumberFilter:
        case CGridColumnFilterInfo::kWholeNumberFilter: {
            const double number = filter.kind == CGridColumnFilterInfo::kWholeNumberFilter
                                      ? std::trunc(filter.number)
                                      : filter.number;
            if (name == L"LogDateTime") return DateTerm(name, number, filter.numberMode);
            return BuildNumberTerm(name, number, filter.numberMode);
        }
        default:
            return CString();
    }
}

void CVDBCursor::LockTable() {
    if (!table_ || !table_->GetOwner()) return;
    if (!lock_) lock_ = std::make_unique<CVDBLockHolder>(*table_->GetOwner(), CVDBLockHolder::kCursor);
    lock_->Lock();
}

void CVDBCursor::UnlockTable() {
    if (lock_) lock_->Unlock();
}

void CVDBCursor::Open(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts,
                      bool mapColumns) {
    LockTable();
    BuildSql(filters, sorts, mapColumns);
    UnlockTable();
}

void CVDBCursor::BuildSql(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts,
                          bool mapColumns) {
    result_.reset();
    resultColumns_.clear();
    currentRow_ = 0;
    if (baseSelect_.IsEmpty() || !table_ || !table_->GetOwner()) return;
    GuardedCall("cursor", [&] {
        parameters_ = keyParameters_;
        CString conditions = keyTerm_;
        if (filters) {
            for (const CGridColumnFilterInfo* filter : *filters) {
                if (!filter) continue;
                const CString term = TermOf(*filter, mapColumns);
                if (term.IsEmpty()) continue;
                conditions += (conditions.IsEmpty() ? L" " : L" AND ") + term;
            }
        }
        if (extraCondition_) {
            const CString extra = GetExtraCondition();
            if (!extra.IsEmpty()) conditions += (conditions.IsEmpty() ? L" " : L" AND ") + extra;
        }
        // The keyword only when a term follows it.
        CString statement = baseSelect_;
        if (!conditions.IsEmpty()) statement += L" WHERE" + conditions;
        if (sorts && !sorts->empty()) {
            CString order = L" order by ";
            bool first = true;
            for (const CGridColDBSortInfo* sort : *sorts) {
                if (!sort) continue;
                const std::int32_t field = mapColumns ? MapColumn(sort->cursorField) : sort->cursorField;
                if (!first) order += L", ";
                order += table_->GetSchema().Column(field).name + (sort->ascending ? L" asc" : L" desc");
                first = false;
            }
            statement += order;
        } else {
            statement += defaultOrder_;
        }
        statement_ = statement;
        result_ = table_->GetOwner()->RunSql(statement_, parameters_);
        if (result_) rowCount_ = result_->RowCount();
    });
}

bool CVDBCursor::SetCurrentRow(std::int32_t row) {
    if (!result_ || row < 1 || row > rowCount_ || row > result_->RowCount()) return false;
    currentRow_ = row;
    return true;
}

const KitValue* CVDBCursor::CurrentValue(std::int32_t column) {
    if (!result_ || currentRow_ < 1 || !table_ || column < 0) return nullptr;
    if (static_cast<size_t>(column) >= resultColumns_.size())
        resultColumns_.resize(static_cast<size_t>(column) + 1, -2);
    int& index = resultColumns_[static_cast<size_t>(column)];
    if (index == -2) {
        const CString name = ColumnName(column);
        index = name.IsEmpty() ? -1 : result_->ColumnIndex(name.ToUtf8());
    }
    if (index < 0) return nullptr;
    return &result_->Value(currentRow_ - 1, index);
}

const wchar_t* CVDBCursor::CopyToTextBuffer(const std::string& utf8) {
    const std::wstring wide = CString(utf8).str();
    const size_t length = std::min(wide.size(), static_cast<size_t>(kTextBufferLength - 1));
    std::wmemcpy(textBuffer_, wide.data(), length);
    textBuffer_[length] = L'\0';
    return textBuffer_;
}

const wchar_t* CVDBCursor::GetText(std::int32_t column) {
    const KitValue* value = CurrentValue(column);
    return CopyToTextBuffer(value ? value->AsText() : std::string());
}

CString CVDBCursor::GetTextString(std::int32_t column) {
    const KitValue* value = CurrentValue(column);
    if (!value) return CString();
    // A stored text converts straight from the result; other values through their text.
    const std::string* stored = std::get_if<std::string>(&value->Get());
    CString text = stored ? CString(*stored) : CString(value->AsText());
    std::wstring& wide = text.str();
    // GetText's buffer holds kTextBufferLength - 1 characters and ends the text at a NUL.
    const size_t end = std::min(wide.find(L'\0'), static_cast<size_t>(kTextBufferLength - 1));
    if (end < wide.size()) wide.resize(end);
    return text;
}

std::int32_t CVDBCursor::GetLong(std::int32_t column) {
    const KitValue* value = CurrentValue(column);
    return value ? static_cast<std::int32_t>(value->AsInt64()) : 0;
}

double CVDBCursor::GetDouble(std::int32_t column) {
    const KitValue* value = CurrentValue(column);
    return value ? value->AsDouble() : 0.0;
}

bool CVDBCursor::GetBool(std::int32_t column) {
    const KitValue* value = CurrentValue(column);
    return value && value->AsInt64() != 0;
}

const wchar_t* CVDBCursor::GetTextByName(const CString& resultColumn) {
    if (!result_ || currentRow_ < 1) return CopyToTextBuffer(std::string());
    const int index = result_->ColumnIndex(resultColumn.ToUtf8());
    return CopyToTextBuffer(index < 0 ? std::string() : result_->Value(currentRow_ - 1, index).AsText());
}

CVDBCursorConstituents::CVDBCursorConstituents(CVDBTableBase* table) : CVDBCursor(table, 0) {
    extraCondition_ = true;
    if (!table_) return;
    const CString& name = table_->GetTableName();
    CString market;
    if (name == L"USConstituents")
        market = L"US";
    else if (name == L"AUConstituents")
        market = L"AU";
    else if (name == L"CAConstituents")
        market = L"CA";
    baseSelect_.Format(
        L"select *, %s.fld_Long_AssetID, %s.fld_String_Symbol, %s.fld_String_Name from %s left outer join %s "
        L"on "
        L"%s.fld_Long_ConstitAssetID = %s.fld_Long_AssetID",
        market.GetString(), market.GetString(), market.GetString(), name.GetString(), market.GetString(),
        name.GetString(), market.GetString());
    defaultOrder_.Format(L" order by %s asc", sortColumn_.GetString());
}

CString CVDBCursorConstituents::BuildNumberTerm(const CString& column, double number, std::int32_t mode) {
    CString term = CVDBCursor::BuildNumberTerm(column, number, mode);
    if (column == ColumnName(3)) {
        endDateFilter_ = static_cast<std::int32_t>(std::trunc(number));
        if (endDateFilter_ == 0) term.Empty();
    } else if (column == ColumnName(2)) {
        startDateFilter_ = static_cast<std::int32_t>(std::trunc(number));
    }
    return term;
}

CString CVDBCursorConstituents::GetExtraCondition() {
    if (endDateFilter_ != 0) return CString();
    CString condition;
    condition.Format(L"%s >= %d", ColumnName(3).GetString(), static_cast<int>(std::floor(GetLocalNow())));
    return condition;
}

void CVDBCursorConstituents::SetIndexAsset(std::int32_t assetId, bool currentOnly) {
    keyParameters_.clear();
    if (assetId == 0) {
        keyTerm_.Empty();
        return;
    }
    keyTerm_.Format(currentOnly ? L" %s = %d and %s = 99999" : L" %s = %d and %s < 99999",
                    ColumnName(0).GetString(), assetId, ColumnName(3).GetString());
}
