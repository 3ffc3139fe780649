#include "engine/database/table_schema.h"

#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_error.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/kit/method_expression.h"

using jov::database::CVDBInvalidArgument;
using jov::database::kit::KitDatabase;
using jov::database::kit::KitTable;
using jov::database::kit::KitValue;
using jov::database::kit::QuoteIdentifier;

void CVDBTableSchema::SetTable(const CString& tableName, std::int32_t count) {
    tableName_ = tableName;
    declaredCount_ = count;
    positions_.assign(static_cast<size_t>(count > 0 ? count : 0), -1);
}

void CVDBTableSchema::AddField(std::int32_t index, const CString& name, std::int32_t type,
                               std::int32_t length, bool indexed, bool unique, const CString& methodText) {
    auto column = std::make_unique<CVDBFieldNew>();
    column->columnIndex = index;
    column->name = name;
    column->nameUtf8 = name.ToUtf8();
    column->type = type;
    column->length = length;
    column->indexed = indexed;
    column->unique = unique;
    column->methodText = methodText;
    column->isMethod = !methodText.IsEmpty();
    column->kitFieldIndex = static_cast<std::int32_t>(columns_.size()) + 1;
    columns_.push_back(std::move(column));
    if (index < 0 || index >= static_cast<std::int32_t>(positions_.size()))
        throw CVDBInvalidArgument("column " + std::to_string(index) + " outside the declared count of " +
                                  tableName_.ToUtf8());
    positions_[static_cast<size_t>(index)] = static_cast<std::int32_t>(columns_.size()) - 1;
}

void CVDBTableSchema::AddJoinedColumn(std::int32_t index, const CString& name) {
    if (index < 0) throw CVDBInvalidArgument("negative joined column index");
    auto column = std::make_unique<CVDBFieldNew>();
    column->columnIndex = index;
    column->name = name;
    column->nameUtf8 = name.ToUtf8();
    column->joined = true;
    columns_.push_back(std::move(column));
    if (positions_.size() <= static_cast<size_t>(index))
        positions_.resize(static_cast<size_t>(index) + 1, -1);
    positions_[static_cast<size_t>(index)] = static_cast<std::int32_t>(columns_.size()) - 1;
}

const CVDBFieldNew* CVDBTableSchema::FindColumn(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(positions_.size())) return nullptr;
    const std::int32_t position = positions_[static_cast<size_t>(index)];
    return position < 0 ? nullptr : columns_[static_cast<size_t>(position)].get();
}

const CVDBFieldNew& CVDBTableSchema::Column(std::int32_t index) const {
    const CVDBFieldNew* column = FindColumn(index);
    if (!column)
        throw CVDBInvalidArgument("no column " + std::to_string(index) + " declared in " +
                                  tableName_.ToUtf8());
    return *column;
}

const CVDBFieldNew* CVDBTableSchema::ColumnByKitIndex(std::int32_t kitFieldIndex) const {
    for (const auto& column : columns_)
        if (!column->joined && column->kitFieldIndex == kitFieldIndex) return column.get();
    return nullptr;
}

std::string CVDBTableSchema::ColumnDefinition(const CVDBFieldNew& column) const {
    static const char* const kTypes[] = {"TEXT", "REAL", "INTEGER", "INTEGER", "INTEGER", "BLOB"};
    std::string definition = QuoteIdentifier(column.NameUtf8()) + " " + kTypes[column.type];
    // A boolean column is always stored, whatever method text it was declared with.
    if (column.isMethod && column.type != CVDBFieldNew::kBool && column.type != CVDBFieldNew::kBlob) {
        definition += " GENERATED ALWAYS AS (" +
                      jov::database::kit::TranslateMethodExpression(column.methodText.ToUtf8()) + ") VIRTUAL";
    } else if (column.type == CVDBFieldNew::kText) {
        definition += " DEFAULT ''";
    } else if (column.type != CVDBFieldNew::kBlob) {
        definition += " DEFAULT 0";
    }
    return definition;
}

void CVDBTableSchema::CreateIndex(KitDatabase& database, const CVDBFieldNew& column) const {
    // Unique without indexed makes no index, as the kit's field flags do.
    if (!column.indexed || column.type == CVDBFieldNew::kBlob) return;
    const std::string table = tableName_.ToUtf8();
    const std::string index =
        (tableKind_ == kTemporary ? "temp." : "") + QuoteIdentifier(table + "_" + column.NameUtf8());
    database.Execute(
        std::string(column.unique ? "CREATE UNIQUE INDEX IF NOT EXISTS " : "CREATE INDEX IF NOT EXISTS ") +
        index + " ON " + QuoteIdentifier(table) + "(" + QuoteIdentifier(column.NameUtf8()) + ")");
}

static bool IsOwnKitColumn(const CVDBFieldNew& column) {
    return !column.joined && column.type >= CVDBFieldNew::kText && column.type <= CVDBFieldNew::kBlob;
}

void CVDBTableSchema::CreateTable(KitDatabase& database) const {
    try {
        std::string definitions;
        for (const auto& column : columns_) {
            if (!IsOwnKitColumn(*column)) continue;
            definitions += (definitions.empty() ? "" : ", ") + ColumnDefinition(*column);
        }
        if (definitions.empty()) return;
        database.Execute(std::string(tableKind_ == kTemporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") +
                         QuoteIdentifier(tableName_.ToUtf8()) + " (" + definitions + ")");
        for (const auto& column : columns_)
            if (IsOwnKitColumn(*column)) CreateIndex(database, *column);
    } catch (const std::exception&) {
        // An existing table stays unchanged; the open path relies on that for HistCalcs.
    }
}

void CVDBTableSchema::BindToTable(KitTable& table) {
    table_ = &table;
    readShape_ = 0;
    selectText_.Empty();
    CString methodColumns;
    std::vector<std::string> stored = table.Database().ColumnNames(table.Name());
    for (auto& column : columns_) {
        if (column->kitFieldIndex < 0) continue;
        const std::string name = column->NameUtf8();
        bool present = false;
        for (const std::string& storedName : stored) present = present || storedName == name;
        if (!present && IsOwnKitColumn(*column)) {
            // An older file gains a column that its table set did not have yet.
            table.Database().Execute("ALTER TABLE " + QuoteIdentifier(table.Name()) + " ADD COLUMN " +
                                     ColumnDefinition(*column));
            CreateIndex(table.Database(), *column);
        }
        column->bound = true;
        if (column->isMethod)
            methodColumns.AppendFormat(L",%s.%s", tableName_.GetString(), column->name.GetString());
    }
    selectText_ = L"select *" + methodColumns + L" from " + tableName_;
}

CString CVDBTableSchema::BuildSelectText(bool withJoin) const {
    if (!withJoin) return selectText_;
    CString text = L"select *";
    for (const auto& column : columns_)
        if (column->isMethod) text.AppendFormat(L",%s.%s", tableName_.GetString(), column->name.GetString());
    return text + L", %s from " + tableName_;
}

std::int32_t CVDBTableSchema::ReadPosition(std::int32_t column) const {
    if (column < 0) return table_->CurrentPositionOf(Column(column).NameUtf8());
    if (readShape_ != table_->ShapeVersion()) {
        readPositions_.clear();
        readShape_ = table_->ShapeVersion();
    }
    const size_t slot = static_cast<size_t>(column);
    if (slot >= readPositions_.size()) readPositions_.resize(slot + 1, kUnknownPosition);
    if (readPositions_[slot] == kUnknownPosition)
        readPositions_[slot] = table_->CurrentPositionOf(Column(column).NameUtf8());
    return readPositions_[slot];
}

void CVDBTableSchema::ReadFieldValues(CVDBFieldValArray& values) const {
    if (!table_) return;
    // The shape the positions belong to is known once the row is read.
    table_->LoadCurrent();
    for (CVDBFieldValNew* value : values.Slots()) {
        if (!value) continue;
        const KitValue& stored = table_->CurrentValueAt(ReadPosition(value->ColumnIndex()));
        // An empty column loads as 0 or an empty text that is no value.
        const bool empty = stored.IsNull();
        switch (value->GetKind()) {
            case CVDBFieldValNew::kText: {
                CString text(stored.AsText());
                if (text.GetLength() > kMaxTextRead) text = text.Left(kMaxTextRead);
                value->LoadText(text);
                break;
            }
            case CVDBFieldValNew::kDouble:
                value->LoadDouble(stored.AsDouble());
                break;
            case CVDBFieldValNew::kLong:
                value->LoadLong(static_cast<std::int32_t>(stored.AsInt64()));
                break;
            case CVDBFieldValNew::kBool:
                value->LoadBool(stored.AsInt64() != 0);
                break;
        }
        if (empty) value->SetHasValue(false);
    }
}

void CVDBTableSchema::WriteFieldValues(CVDBFieldValArray& values, bool all) const {
    if (!table_) return;
    // A whole row goes into a buffer just emptied, one value per column.
    const auto put = [&](const std::string& column, KitValue value) {
        if (all)
            table_->AppendValue(column, std::move(value));
        else
            table_->PutValue(column, std::move(value));
    };
    for (CVDBFieldValNew* value : values.Slots()) {
        if (!value || (!all && !value->IsChanged())) continue;
        const CVDBFieldNew& column = Column(value->ColumnIndex());
        if (column.isMethod || column.joined) continue;
        if (all && values.StoresUnsetAsEmpty() && !value->HasValue() && !value->IsKey()) {
            put(column.NameUtf8(), KitValue());
            continue;
        }
        switch (value->GetKind()) {
            case CVDBFieldValNew::kText:
                put(column.NameUtf8(), KitValue(value->GetText().ToUtf8()));
                break;
            case CVDBFieldValNew::kDouble:
                put(column.NameUtf8(), KitValue(value->GetDouble()));
                break;
            case CVDBFieldValNew::kLong:
                put(column.NameUtf8(), KitValue(static_cast<std::int64_t>(value->GetLong())));
                break;
            case CVDBFieldValNew::kBool:
                put(column.NameUtf8(), KitValue(static_cast<std::int64_t>(value->GetBool() ? 1 : 0)));
                break;
        }
    }
}
