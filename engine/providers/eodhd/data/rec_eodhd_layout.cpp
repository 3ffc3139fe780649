#include "engine/providers/eodhd/data/rec_eodhd_layout.h"

#include <cwchar>
#include <map>
#include <mutex>

#include "engine/database/framework_error.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"

namespace {

std::unique_ptr<CVDBFieldValNew> MakeValue(std::int32_t type) {
    switch (type) {
        case CVDBFieldNew::kText: return std::make_unique<CVDBFieldValNewCString>();
        case CVDBFieldNew::kLong: return std::make_unique<CVDBFieldValNewLong>();
        case CVDBFieldNew::kBool: return std::make_unique<CVDBFieldValNewBool>();
        default: return std::make_unique<CVDBFieldValNewDouble>();
    }
}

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
    for (const CEODHDColumn& column : layout.columns) {
        if (column.index < firstOwned || column.expression) continue;
        owned_.push_back(MakeValue(column.type));
        values.RegisterValue(owned_.back().get(), column.index);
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
            indexes.emplace_back(IndexOfKey(keys, column.eodhd.key), IndexOfKey(keys, column.eodhd.secondKey));
    }
    resolvedFor_ = keys.data();
    resolved_ = &indexes;
    return indexes;
}

bool CVDBRecEODHDLayout::FillFromEODHD(const CEODHDEntry& entry) {
    const auto& indexes = KeyIndexesFor(entry.Keys());
    CVDBFieldValArray& values = Values();
    for (size_t c = 0; c < layout_.columns.size(); ++c) {
        const CEODHDColumn& column = layout_.columns[c];
        const auto [first, second] = indexes[c];
        if (column.index < 2 || first < 0) continue;
        CVDBFieldValNew* slot = values.Slot(column.index);
        if (!slot) continue;
        const CEODHDValue& value = entry.At(static_cast<size_t>(first));
        switch (column.eodhd.kind) {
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
                else if (slot->GetKind() == CVDBFieldValNew::kLong)
                    static_cast<CVDBFieldValNewLong*>(slot)->SetIfDifferent(
                        value.kind == CEODHDValue::kInt ? value.integer : static_cast<std::int32_t>(value.number));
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
    // A stored row that cannot be made current is not read; the date comparison then decides.
    bool onStored = stored > 0;
    if (onStored) GoToSelectionItem(0);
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
                GoToSelectionItem(position);
            } else {
                onStored = false;
                SetRecId(0);
            }
        }
    }
    return true;
}

bool CVDBRecEODHDLayout::GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) {
    const std::int32_t column = layout_.ColumnOfField(fieldId);
    const CVDBFieldValNew* slot = column >= 0 ? Values().Slot(column) : nullptr;
    if (!slot) {
        cell.SetNumber(0.0, CFieldAnswer::kNotServed);
        return false;
    }
    switch (slot->GetKind()) {
        case CVDBFieldValNew::kText: return cell.SetText(slot->GetText());
        case CVDBFieldValNew::kLong: return cell.SetNumber(slot->GetLong(), CFieldAnswer::kAnswered);
        case CVDBFieldValNew::kBool: return cell.SetNumber(slot->GetBool() ? 1.0 : 0.0, CFieldAnswer::kAnswered);
        default: return cell.SetNumber(slot->GetDouble(), CFieldAnswer::kAnswered);
    }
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
    CVDBSelection* selection = GetSelection();
    CVDBTableBase* table = GetTable();
    if (!selection || !selection->HasSet() || !table) return false;
    // The eight columns an item always writes the same way, the indexed date first.
    RecId found = 0;
    const bool any = jov::database::GuardedCall("find insider row", false, [&] {
        CVDBTableBase::RecIdSet set = table->FindLong(1, EODHDDayOf(entry.Text(L"date")), selection->Set());
        if (!set.empty()) set = table->FindText(3, entry.Text(L"ownerName"), &set);
        if (!set.empty()) set = table->FindDouble(6, entry.Number(L"transactionAmount"), &set);
        if (!set.empty()) set = table->FindDouble(7, entry.Number(L"transactionPrice"), &set);
        if (!set.empty()) set = table->FindDouble(9, entry.Number(L"postTransactionAmount"), &set);
        if (!set.empty()) set = table->FindLong(4, EODHDDayOf(entry.Text(L"transactionDate")), &set);
        if (!set.empty()) set = table->FindText(8, entry.Text(L"transactionAcquiredDisposed"), &set);
        if (!set.empty()) set = table->FindText(5, entry.Text(L"transactionCode"), &set);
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

bool CVDBRecInsiderTransactions::StoreEODHDList(std::span<const CEODHDEntry* const> entries) {
    for (const CEODHDEntry* entry : entries) {
        const bool found = FindEODHDRow(*entry);
        FillFromEODHD(*entry, !found);
        StoreWhenChanged();
    }
    return true;
}
