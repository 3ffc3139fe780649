#include "engine/fundamentals/rec_eodhd_dividends.h"

#include <cmath>

#include "engine/database/selection.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_list_store.h"

namespace {

constexpr std::int32_t kTotalDividends = 10155;
constexpr std::int32_t kTotalDividendsAdjusted = 10158;
constexpr std::int32_t kAmountAdjusted = 6;
constexpr std::int32_t kAmountUnadjusted = 7;

// Minus the number of the selected rows dated on or after the day.
std::int32_t RowsFromDate(CVDBRecEODHDDividends& record, std::int32_t count, std::int32_t day) {
    std::int32_t rows = 0;
    for (std::int32_t i = count - 1; i >= 0 && record.GoToSelectionItem(i) && record.GetDate() >= day; --i)
        ++rows;
    return -rows;
}

void SetIfApart(CFieldAnswer& answer, double value, std::int16_t status) {
    answer.SetNumber(std::fabs(answer.value - value) > 1e-6 ? value : answer.value, status);
    answer.isText = false;
}

}  // namespace

std::int32_t CVDBRecEODHDDividends::StoreEODHDList(std::span<const CEODHDEntry* const> entries,
                                                   std::int32_t& lastDay) {
    CVDBSelection* selection = GetSelection();
    const std::int32_t stored = selection ? selection->Count() : 0;
    std::int32_t position = 0;  // the stored row the walk stands on, stored when past the last
    auto standOnStored = [&] {
        while (position < stored && !GoToSelectionItem(position)) ++position;  // an unreadable row is passed
    };
    standOnStored();
    std::int32_t steps = 0;
    for (size_t item = 0; item < entries.size();) {
        const CEODHDEntry& entry = *entries[item];
        const std::int32_t day = EODHDDayOf(entry.Text(L"date"));
        const bool onStored = position < stored;
        const std::int32_t storedDay = onStored ? GetDate() : 0;
        ++steps;
        if (onStored && day > storedDay) {
            lastDay = storedDay;
            ++position;
            standOnStored();
            continue;
        }
        if (onStored && day == storedDay) {
            FillFromEODHD(entry);
            lastDay = GetDate();
            StoreWhenChanged();
            ++position;
        } else {
            StartNewRow(day);
            FillFromEODHD(entry);
            lastDay = GetDate();
            StoreWhenChanged();
        }
        ++item;
        // Back on the stored row the walk stood on (a new row was just added before it).
        if (position < stored)
            standOnStored();
        else
            SetRecId(0);
    }
    return steps;
}

namespace {

template <class Record>
std::int32_t ReplaceDividends(CVDBTableBase* table, const CString& symbol,
                              std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay) {
    if (!table || symbol.IsEmpty() || entries.empty()) return 0;
    CEODHDStoreScope scope(*table);
    {
        Record stored;
        stored.SetTable(table);
        if (stored.SelectByKey(symbol)) table->DeleteSelection(&stored);
    }
    Record record;
    record.SetTable(table);
    record.SelectByKey(symbol);
    return record.StoreEODHDList(entries, lastDay);
}

}  // namespace

std::int32_t ReplaceEODHDDividends(CVDBTableBase* table, const CString& symbol,
                                   std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay) {
    return ReplaceDividends<CVDBRecEODHDDividends>(table, symbol, entries, lastDay);
}

std::int32_t ReplaceFMPDividends(CVDBTableBase* table, const CString& symbol,
                                 std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay) {
    return ReplaceDividends<CVDBRecFMPDividends>(table, symbol, entries, lastDay);
}

bool CVDBRecFMPDividends::FillFromFMP(const CEODHDEntry& item, bool newRow) {
    if (newRow) StartNewRow(EODHDDayOf(item.Text(L"date")));
    return FillFromEODHD(item) || HasChanges();
}

namespace {

// Refreshes the symbol's row of the day, or adds it, with fill(record); true when a row was
// added or changed.
template <class Record, class Fill>
bool StoreDividendOfDay(CVDBTableBase* table, const CString& symbol, std::int32_t day, bool& added,
                        Fill fill) {
    added = false;
    if (!table || symbol.IsEmpty() || day <= 0) return false;
    Record record;
    record.SetTable(table);
    record.LockTable();
    added = !record.FindByKeyAndNumber(symbol, day);
    if (added) {
        record.StartNewRow(day);
        record.Values().KeyText().SetIfDifferent(symbol);
    }
    const bool changed = fill(record) || record.HasChanges();
    if (changed) record.Store();
    record.UnlockTable();
    return changed;
}

}  // namespace

bool StoreFMPDividendCalendarItem(CVDBTableBase* table, const CEODHDEntry& item, bool& added) {
    return StoreDividendOfDay<CVDBRecFMPDividends>(
        table, item.Text(L"symbol"), EODHDDayOf(item.Text(L"date")), added,
        [&](CVDBRecFMPDividends& record) { return record.FillFromFMP(item, false); });
}

bool StoreEODHDBulkDividend(CVDBTableBase* table, const CString& symbol, const CEODHDEntry& item,
                            bool& added) {
    return StoreDividendOfDay<CVDBRecEODHDDividends>(
        table, symbol, EODHDDayOf(item.Text(L"date")), added,
        [&](CVDBRecEODHDDividends& record) { return record.FillFromEODHD(item); });
}

void SumDividendsInRange(std::int32_t fieldId, std::int32_t from, std::int32_t to, CFieldAnswer& answer,
                         CVDBRecEODHDDividends& record) {
    if (fieldId != kTotalDividends && fieldId != kTotalDividendsAdjusted) return SetIfApart(answer, 0.0, 3);
    CVDBSelection* selection = record.GetSelection();
    const std::int32_t count = selection ? selection->Count() : 0;
    record.LockTable();
    const std::int32_t fromDate = from > 0 ? from : 0;
    const std::int32_t toDate = to > 0 ? to : 0;
    if (fromDate) from = selection ? RowsFromDate(record, count, fromDate) : 0;
    if (toDate) to = selection ? RowsFromDate(record, count, toDate) : from - 1;
    bool answered = false;
    double total = 0.0;
    if (from != 0 && to >= from && count + from >= 0) {
        const std::int32_t limit = to - from + 1;
        const std::int32_t column = fieldId == kTotalDividendsAdjusted ? kAmountAdjusted : kAmountUnadjusted;
        for (std::int32_t i = count + from, walked = 0; walked < limit && i < count; ++i, ++walked) {
            if (!record.GoToSelectionItem(i)) break;
            answered = true;
            const std::int32_t date = record.GetDate();
            if ((fromDate && date < fromDate) || (toDate && date > toDate)) continue;
            total += record.GetDouble(column);
        }
    }
    record.UnlockTable();
    SetIfApart(answer, answered ? total : 0.0, answered ? 0 : 3);
}
