/*
 * Writes a symbol's statistics row and the daily bulk rows to their tables. The paths share one
 * pattern: stand on the stored row or start a new one with record id 0, let a fill step set the
 * columns, and store only when something changed. Single bulk items go through StoreBulkRow, which
 * opens its own scope and record per call. Whole files go through CHistoricBulkStore, which keeps
 * one record and remembers days and added rows to save look-ups.
 */
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"

#include "engine/database/framework_error.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_text_helpers.h"
#include "engine/fundamentals/profile_column_fill.h"
#include "engine/model/bars/historic_bar.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;

const CEODHDKey kBulkKeys[] = {{L"code", T},
                               {L"exchange_short_name", T},
                               {L"date", T},
                               {L"open", D},
                               {L"high", D},
                               {L"low", D},
                               {L"close", D},
                               {L"adjusted_close", D},
                               {L"volume", D},
                               {L"name", T},
                               {L"MarketCapitalization", D},
                               {L"ema_50d", D},
                               {L"ema_200d", D},
                               {L"hi_250d", D},
                               {L"lo_250d", D},
                               {L"avgvol_14d", D},
                               {L"avgvol_50d", D},
                               {L"avgvol_200d", D},
                               {L"type", T},
                               {L"Beta", D}};

}  // namespace

JOV_EODHD_ENTRY_KEYS(CEODHDData_HistoricBulk, kBulkKeys) {}

CString CEODHDData_HistoricBulk::SymbolKey() const {
    return EODHDSymbolKey(Text(L"code"), Text(L"exchange_short_name"));
}

// On a miss the record is left carrying the symbol with id 0, ready to be filled and stored as a
// new row. An empty symbol returns before the record is touched, so false alone does not mean that
// a new row is prepared.
bool CVDBRecEODHDOther::SelectBySymbol(const CString& symbol) {
    if (symbol.IsEmpty()) return false;
    if (FindByKey(symbol) && GoToSelectionItem(0)) return true;
    Values().SetKeyText(symbol);
    SetRecId(0);
    return false;
}

void CVDBRecEODHDOther::UpdateFromFundamentals(const CEODHDData_Fundamentals& document) {
    // Each section fills only the columns whose keys it has.
    if (document.highlights) FillFromEODHD(*document.highlights);
    if (document.sharesStats) FillFromEODHD(*document.sharesStats);
    if (document.technicals) FillFromEODHD(*document.technicals);
    StoreWhenChanged();
}

// The answer of SelectBySymbol is not needed, because found or not the record then stands for this
// symbol. The scope is declared before the record and so outlives it.
void StoreEODHDStatistics(CVDBTableBase* table, const CString& symbol,
                          const CEODHDData_Fundamentals& document) {
    if (!table || symbol.IsEmpty()) return;
    CEODHDStoreScope scope(*table);
    CVDBRecEODHDOther record;
    record.SetTable(table);
    record.SelectBySymbol(symbol);
    record.UpdateFromFundamentals(document);
}

namespace {

// Finds the symbol's row of the day or starts one, lets fill(record) write it and stores it when
// anything changed, in one transaction.
template <class Fill>
bool StoreBulkRow(CVDBTableBase* table, const CString& symbol, std::int32_t day, Fill fill) {
    // EODHDDayOf gives 0 for an empty date, so the day test also drops items without a date.
    if (!table || symbol.IsEmpty() || day <= 0) return false;
    CEODHDStoreScope scope(*table);
    CVDBRecHistoricBulk record;
    record.SetTable(table);
    if (!record.FindByKeyAndNumber(symbol, day)) {
        record.SetRecId(0);
        record.StartNewRow(day);  // keeps the symbol the find set
    }
    // The fill always runs, being the first operand. HasChanges is asked only when the fill
    // reports nothing, and catches changes the record already held.
    if (!fill(record) && !record.HasChanges()) return false;
    return record.Store();
}

}  // namespace

bool StoreHistoricBulk(CVDBTableBase* table, const CEODHDData_HistoricBulk& item) {
    return StoreBulkRow(table, item.SymbolKey(), EODHDDayOf(item.Text(L"date")),
                        [&](CVDBRecHistoricBulk& record) { return record.FillFromEODHD(item); });
}

CHistoricBulkStore::CHistoricBulkStore(CVDBTableBase* table) : table_(table) {
    record_.SetTable(table);
    added_.reserve(1 << 16);  // an exchange's day: tens of thousands of symbols
}

// The answer is cached per day, so the table is asked once and rows this store adds later do not
// alter it. That is why StoreRow needs added_ to notice repeats. The entry starts as true, the
// cautious answer, which makes StoreRow look for a stored row.
bool CHistoricBulkStore::DayHadRows(std::int32_t day) {
    auto [at, first] = dayHadRows_.try_emplace(day, true);
    if (first)
        at->second = jov::database::GuardedCall("find bulk day", true,
                                                [&] { return !table_->FindLong(1, day).empty(); });
    return at->second;
}

template <class Fill>
bool CHistoricBulkStore::StoreRow(const CString& symbol, std::int32_t day, bool& added, Fill fill) {
    added = false;
    if (!table_ || symbol.IsEmpty() || day <= 0) return false;
    CEODHDStoreScope scope(*table_);
    std::wstring dayKey(symbol.GetString());
    dayKey += L'|' + std::to_wstring(day);
    // The order of the operands matters: added_ is only filled for days that had no rows. Say day
    // 19800 was empty: the first "ABC.US" inserts "ABC.US|19800", mayBeStored is false and the
    // find is skipped. A second "ABC.US" of that day fails to insert, so the find runs and the row
    // just added is updated instead of doubled.
    const bool mayBeStored = DayHadRows(day) || !added_.insert(std::move(dayKey)).second;
    if (!mayBeStored || !record_.FindByKeyAndNumber(symbol, day)) {
        // The record is shared by all items, so the id of the row handled before must be cleared,
        // or the store would address that row.
        record_.SetRecId(0);
        record_.StartNewRow(day);
        // When the find was skipped, nothing has put this symbol into the record yet. StoreBulkRow
        // can do without this line because its find always runs.
        record_.Values().KeyText().SetIfDifferent(symbol);
        // Set before the fill and the store, so read it together with the return value.
        added = true;
    }
    if (!fill() && !record_.HasChanges()) return false;
    return record_.Store();
}

bool CHistoricBulkStore::Store(const CEODHDData_HistoricBulk& item) {
    bool added = false;
    return StoreRow(item.SymbolKey(), EODHDDayOf(item.Text(L"date")), added,
                    [&] { return record_.FillFromEODHD(item); });
}

bool CHistoricBulkStore::StoreFMP(const CString& symbol, const CHistoricBar& bar, bool& added) {
    return StoreRow(symbol, bar.day, added, [&] { return record_.FillFromFMP(bar, false); });
}

bool StoreFMPHistoricBulk(CVDBTableBase* table, const CString& symbol, const CHistoricBar& bar) {
    return StoreBulkRow(table, symbol, bar.day,
                        [&](CVDBRecHistoricBulk& record) { return record.FillFromFMP(bar, false); });
}

// Both callers here pass newRow as false, since the store helpers have already found or started
// the row. For a file line with close 400 and adjusted close 100, column 5 takes 400 and column 6
// takes 100.
bool CVDBRecHistoricBulk::FillFromFMP(const CHistoricBar& bar, bool newRow) {
    if (newRow) StartNewRow(bar.day);
    const std::pair<std::int32_t, double> values[] = {{2, bar.open},  {3, bar.high},
                                                      {4, bar.low},   {5, bar.unadjustedClose},
                                                      {6, bar.close}, {7, bar.volume}};
    for (const auto& [column, value] : values) SetColumnNumber(Values(), column, value);
    return HasChanges();
}
