#include "engine/fundamentals/rec_eodhd_layout.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <mutex>

#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_statement.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_readers.h"

namespace {

int IndexOfKey(std::span<const CEODHDKey> keys, const wchar_t* key) {
    if (!key) return -1;
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::wcscmp(keys[i].name, key) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace

CVDBRecEODHDLayout::CVDBRecEODHDLayout(const CEODHDLayout& layout, StoredChange storedChange)
    : CVDBRecBase(layout.columnCount), layout_(layout), storedChange_(storedChange) {
    CVDBFieldValArray& values = Values();
    values.RegisterValue(&values.KeyText(), 0);
    values.KeyText().SetKey(true);
    // A dated layout keys its rows by symbol and date; the others by their first column.
    if (layout.keyedByDate)
        values.MarkSecondColumnUsed();
    else
        values.SetValueKeyed(true);
    const std::int32_t firstOwned = layout.keyedByDate ? 2 : 1;
    auto owned = [&](const CEODHDColumn& column) { return column.index >= firstOwned && !column.expression; };
    size_t counts[5] = {};
    for (const CEODHDColumn& column : layout.columns)
        if (owned(column)) ++counts[static_cast<size_t>(column.type) % 5];
    texts_.resize(counts[CVDBFieldNew::kText]);
    doubles_.resize(counts[CVDBFieldNew::kDouble]);
    longs_.resize(counts[CVDBFieldNew::kLong]);
    bools_.resize(counts[CVDBFieldNew::kBool]);
    size_t next[5] = {};
    for (const CEODHDColumn& column : layout.columns) {
        if (!owned(column)) continue;
        const size_t i = next[static_cast<size_t>(column.type) % 5]++;
        switch (column.type) {
            case CVDBFieldNew::kText:
                values.RegisterValue(&texts_[i], column.index);
                break;
            case CVDBFieldNew::kLong:
                values.RegisterValue(&longs_[i], column.index);
                break;
            case CVDBFieldNew::kBool:
                values.RegisterValue(&bools_[i], column.index);
                break;
            default:
                values.RegisterValue(&doubles_[i], column.index);
                break;
        }
    }
}

CVDBRecEODHDLayout::~CVDBRecEODHDLayout() = default;

const std::vector<std::pair<int, int>>& CVDBRecEODHDLayout::KeyIndexesFor(std::span<const CEODHDKey> keys) {
    if (resolvedFor_ == keys.data() && resolved_) return *resolved_;
    // Resolved once per layout and key list for the life of the process.
    static std::mutex mutex;
    static std::map<std::pair<const CEODHDLayout*, const CEODHDKey*>, std::vector<std::pair<int, int>>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto& indexes = cache[{&layout_, keys.data()}];
    if (indexes.empty()) {
        for (const CEODHDColumn& column : layout_.columns)
            indexes.emplace_back(IndexOfKey(keys, SourceOf(column).key),
                                 IndexOfKey(keys, SourceOf(column).secondKey));
    }
    resolvedFor_ = keys.data();
    resolved_ = &indexes;
    return indexes;
}

bool CVDBRecEODHDLayout::FillFromEODHD(const CEODHDEntry& entry) {
    return FillColumnsFromEODHD(entry, 0, layout_.columnCount - 1);
}

bool CVDBRecEODHDLayout::FillColumnsFromEODHD(const CEODHDEntry& entry, std::int32_t firstColumn,
                                              std::int32_t lastColumn) {
    const auto& indexes = KeyIndexesFor(entry.Keys());
    CVDBFieldValArray& values = Values();
    for (size_t c = 0; c < layout_.columns.size(); ++c) {
        const CEODHDColumn& column = layout_.columns[c];
        const auto [first, second] = indexes[c];
        // Key columns are set when a row starts: symbol and date, or the one key of an undated layout.
        if (column.index < (layout_.keyedByDate ? 2 : 1) || first < 0) continue;
        if (column.index < firstColumn || column.index > lastColumn) continue;
        CVDBFieldValNew* slot = values.Slot(column.index);
        if (!slot) continue;
        const CEODHDValue& value = entry.At(static_cast<size_t>(first));
        switch (SourceOf(column).kind) {
            case CEODHDColumnSource::kDate:
                static_cast<CVDBFieldValNewLong*>(slot)->SetIfDifferent(EODHDDayOf(value.text));
                break;
            case CEODHDColumnSource::kSum: {
                const double other = second >= 0 ? entry.At(static_cast<size_t>(second)).number : 0.0;
                static_cast<CVDBFieldValNewDouble*>(slot)->SetIfDifferent(value.number + other);
                break;
            }
            case CEODHDColumnSource::kValue:
                if (slot->GetKind() == CVDBFieldValNew::kText)
                    static_cast<CVDBFieldValNewCString*>(slot)->SetIfDifferent(value.text);
                else if (slot->GetKind() == CVDBFieldValNew::kBool)
                    static_cast<CVDBFieldValNewBool*>(slot)->SetIfDifferent(
                        value.kind == CEODHDValue::kDouble ? value.number != 0.0 : value.integer != 0);
                else if (slot->GetKind() == CVDBFieldValNew::kLong)
                    static_cast<CVDBFieldValNewLong*>(slot)->SetIfDifferent(
                        value.kind == CEODHDValue::kInt ? value.integer
                                                        : static_cast<std::int32_t>(value.number));
                else
                    static_cast<CVDBFieldValNewDouble*>(slot)->SetIfDifferent(value.number);
                break;
            default:
                break;
        }
    }
    return Values().IsAnyChanged();
}

void CVDBRecEODHDLayout::StartNewRow(std::int32_t day) { Values().SetKeyTextLong(CString(), day); }

void CVDBRecEODHDLayout::StoreWhenChanged() {
    if (HasChanges()) Store();
}

bool CVDBRecEODHDLayout::MergeList(std::span<const CEODHDEntry* const> entries) {
    CVDBSelection* selection = GetSelection();
    const std::int32_t stored = selection ? selection->Count() : 0;
    std::int32_t position = 0;  // 0-based item of the stored row the merge stands on
    const bool fromNewest = WalksStoredFromNewest(entries);
    auto storedItem = [&](std::int32_t at) { return fromNewest ? stored - 1 - at : at; };
    // A stored row that cannot be made current is not read; the date comparison then decides.
    bool onStored = stored > 0;
    if (onStored) GoToSelectionItem(storedItem(0));
    for (const CEODHDEntry* entry : entries) {
        const std::int32_t day = EODHDDayOf(entry->Text(L"date"));
        if (onStored) {
            if (day != GetDate()) return false;
            if (FillFromEODHD(*entry) && storedChange_ == StoredChange::kRebuild) return false;
        } else {
            StartNewRow(day);
            FillFromEODHD(*entry);
        }
        StoreWhenChanged();
        if (onStored) {
            if (++position < stored) {
                GoToSelectionItem(storedItem(position));
            } else {
                onStored = false;
                SetRecId(0);
            }
        }
    }
    return true;
}

bool CVDBRecEODHDLayout::GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) {
    return AnswerColumn(layout_.ColumnOfField(fieldId), cell);
}

bool CVDBRecEODHDLayout::AnswerColumn(std::int32_t column, CFieldAnswer& cell) {
    const CVDBFieldValNew* slot =
        column >= 0 && column < layout_.columnCount ? Values().Slot(column) : nullptr;
    if (!slot) {
        cell.SetNumber(0.0, CFieldAnswer::kNotServed);
        return false;
    }
    return AnswerFieldValue(*slot, cell);
}

bool CVDBRecEODHDLayout::ForEachSelectedRow(
    const std::string& sql, std::initializer_list<jov::database::kit::KitValue> binds,
    const std::function<void(jov::database::kit::KitStatement&)>& row) {
    CVDBTableBase* table = GetTable();
    jov::database::kit::KitDatabase* kit =
        table && table->GetOwner() && table->GetKitTable() ? table->GetOwner()->Kit() : nullptr;
    if (!kit) return false;
    table->Lock();
    jov::database::GuardedCall("read rows", [&] {
        std::lock_guard lock(kit->Mutex());
        jov::database::kit::KitStatement statement = kit->Prepare(sql);
        int index = 1;
        for (const jov::database::kit::KitValue& bind : binds) statement.Bind(index++, bind);
        while (statement.Step()) row(statement);
    });
    table->Unlock();
    return true;
}

bool CVDBRecEODHDLayout::AnswerReadValue(std::int32_t column, const jov::database::kit::KitValue& value,
                                         CFieldAnswer& cell) {
    CVDBFieldValNew* slot = column >= 0 && column < layout_.columnCount ? Values().Slot(column) : nullptr;
    if (!slot) return AnswerColumn(-1, cell);
    switch (slot->GetKind()) {
        case CVDBFieldValNew::kText:
            slot->LoadText(CString(value.AsText()));
            break;
        case CVDBFieldValNew::kLong:
            slot->LoadLong(static_cast<std::int32_t>(value.AsInt64()));
            break;
        case CVDBFieldValNew::kBool:
            slot->LoadBool(value.AsInt64() != 0);
            break;
        default:
            slot->LoadDouble(value.AsDouble());
            break;
    }
    return AnswerColumn(column, cell);
}

const CVDBRecEODHDLayout::Series& CVDBRecEODHDLayout::SeriesOf(const CString& symbol, std::int32_t column) {
    if (symbol != seriesSymbol_) {
        series_.clear();
        seriesSymbol_ = symbol;
    }
    auto [entry, added] = series_.try_emplace(column);
    Series& series = entry->second;
    CVDBTableBase* table = GetTable();
    if (!added || !table) return series;
    using jov::database::kit::KitValue;
    using jov::database::kit::QuoteIdentifier;
    const CVDBTableSchema& schema = table->GetSchema();
    const std::string date = QuoteIdentifier(schema.Column(1).NameUtf8());
    const std::string sql = "SELECT " + date + ", " + QuoteIdentifier(schema.Column(column).NameUtf8()) +
                            " FROM " + QuoteIdentifier(schema.TableName().ToUtf8()) + " WHERE " +
                            QuoteIdentifier(schema.Column(0).NameUtf8()) + " = ? AND " + date +
                            " BETWEEN 0 AND 99999 ORDER BY " + date + ", rowid";
    ForEachSelectedRow(sql, {KitValue(symbol.ToUtf8())}, [&](jov::database::kit::KitStatement& statement) {
        series.dates.push_back(static_cast<std::int32_t>(statement.ColumnInt64(0)));
        series.values.push_back(statement.Column(1));
    });
    return series;
}

bool CVDBRecEODHDLayout::AnswerFieldAtDate(const CString& symbol, std::int32_t fieldId, std::int32_t date,
                                           CFieldAnswer& cell) {
    const std::int32_t column = layout_.ColumnOfField(fieldId);
    CVDBFieldValNew* slot = column >= 0 ? Values().Slot(column) : nullptr;
    if (!slot) return GetValueByFieldId(fieldId, cell);
    const Series& series = SeriesOf(symbol, column);
    const auto count = static_cast<std::int64_t>(series.dates.size());
    const std::int64_t row = date < 0 ? count + date
                                      : std::upper_bound(series.dates.begin(), series.dates.end(), date) -
                                            series.dates.begin() - 1;
    if (date == 0 || row < 0 || row >= count) return cell.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
    return AnswerReadValue(column, series.values[static_cast<size_t>(row)], cell);
}

bool CVDBRecEODHDLayout::HoldsRowsOf(const CString& symbol, std::int32_t fieldId) {
    // A field without a column of its own (a date index, a valid date) reads the symbol's rows
    // through their dates.
    constexpr std::int32_t kDateColumn = 1;
    const std::int32_t column = layout_.ColumnOfField(fieldId);
    return !SeriesOf(symbol, column >= 0 && Values().Slot(column) ? column : kDateColumn).dates.empty();
}

double CVDBRecEODHDLayout::GetDouble(std::int32_t column) const {
    const CVDBFieldValNew* slot = Values().Slot(column);
    return slot ? slot->GetDouble() : 0.0;
}

std::int32_t CVDBRecEODHDLayout::GetLong(std::int32_t column) const {
    const CVDBFieldValNew* slot = Values().Slot(column);
    return slot ? slot->GetLong() : 0;
}

CString CVDBRecEODHDLayout::GetText(std::int32_t column) const {
    const CVDBFieldValNew* slot = Values().Slot(column);
    return slot ? slot->GetText() : CString();
}

bool CVDBRecEODHDEarnings::StoreCalendarEntry(const CString& symbol, const CEODHDEntry& entry, bool& added) {
    const std::int32_t day = EODHDDayOf(entry.Text(L"date"));
    added = !FindByKeyAndNumber(symbol, day);
    if (added) {
        StartNewRow(day);
        Values().KeyText().SetIfDifferent(symbol);
    }
    const bool changed = FillFromEODHD(entry) || added;
    StoreWhenChanged();
    return changed;
}

bool CVDBRecInsiderTransactions::FindEODHDRow(const CEODHDEntry& entry) {
    return FindRow({EODHDDayOf(entry.Text(L"date")), entry.Text(L"ownerName"),
                    entry.Number(L"transactionAmount"), entry.Number(L"transactionPrice"),
                    entry.Number(L"postTransactionAmount"), EODHDDayOf(entry.Text(L"transactionDate")),
                    entry.Text(L"transactionAcquiredDisposed"), entry.Text(L"transactionCode")});
}

bool CVDBRecInsiderTransactions::FindRow(const RowMatch& match) {
    CVDBSelection* selection = GetSelection();
    CVDBTableBase* table = GetTable();
    if (!selection || !selection->HasSet() || !table) return false;
    RecId found = 0;
    const bool any = jov::database::GuardedCall("find insider row", false, [&] {
        CVDBTableBase::RecIdSet set = table->FindLong(1, match.day, selection->Set());
        if (!set.empty()) set = table->FindText(3, match.ownerName, &set);
        if (!set.empty()) set = table->FindDouble(6, match.amount, &set);
        if (!set.empty()) set = table->FindDouble(7, match.price, &set);
        if (!set.empty()) set = table->FindDouble(9, match.postAmount, &set);
        if (!set.empty()) set = table->FindLong(4, match.transactionDay, &set);
        if (!set.empty()) set = table->FindText(8, match.acquiredDisposed, &set);
        if (!set.empty()) set = table->FindText(5, match.code, &set);
        if (set.empty()) return false;
        found = set.back();
        return true;
    });
    if (!any) return false;
    const RecId previous = GetRecId();
    SetRecId(found);
    if (table->GoToRecord(this))
        Load();
    else
        SetRecId(previous);
    return true;
}

bool CVDBRecInsiderTransactions::FillFromEODHD(const CEODHDEntry& entry, bool newRow) {
    if (newRow) StartNewRow(EODHDDayOf(entry.Text(L"date")));
    return CVDBRecEODHDLayout::FillFromEODHD(entry) || Values().IsNewRecord();
}

bool CVDBRecInsiderTransactions::StoreEODHDItem(const CEODHDEntry& entry, bool& added) {
    added = !FindEODHDRow(entry);
    const bool changed = FillFromEODHD(entry, added);
    StoreWhenChanged();
    return changed;
}

bool CVDBRecInsiderTransactions::StoreEODHDList(std::span<const CEODHDEntry* const> entries) {
    bool added = false;
    for (const CEODHDEntry* entry : entries) StoreEODHDItem(*entry, added);
    return true;
}

void CVDBRecDatedHistory::SetDatedRow(std::int32_t day,
                                      std::initializer_list<std::pair<std::int32_t, double>> values) {
    StartNewRow(day);
    for (const auto& [column, value] : values)
        if (auto* slot = dynamic_cast<CVDBFieldValNewDouble*>(Values().Slot(column)))
            slot->SetIfDifferent(value);
}

int CVDBRecEODHDShortInterest::AppendEODHD(const CEODHDList<CEODHDData_ShortInterest>& items,
                                           std::int32_t& lastDate) {
    return AppendRows(items, lastDate, [this](const CEODHDData_ShortInterest& item) {
        SetDatedRow(item.date, {{kShortInterest, item.shortInterest}, {kVolume, item.volume}});
    });
}

int CVDBRecMarketCap::AppendEODHD(const CEODHDList<CEODHDData_MarketCap>& items, std::int32_t& lastDate) {
    return AppendRows(items, lastDate, [this](const CEODHDData_MarketCap& item) {
        SetDatedRow(item.date, {{kMarketCap, item.value}});
    });
}
