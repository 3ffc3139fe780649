#pragma once
// How the engine reaches a symbol's rows of the EODHD layouts: loaders that bind a record to a
// table and select the symbol's rows in date order, the symbol-table look-up, and the search
// for a symbol's next earnings report.

#include <cstdint>
#include <memory>

#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "platform/win/cstring.h"

class CVDBTableBase;

// The record bound to the table and selected on the symbol's rows (oldest first, none read);
// found tells whether the symbol has any. The record holds no lock on return.
template <class Record>
std::unique_ptr<Record> LoadSymbolRows(CVDBTableBase* table, const CString& symbol, bool& found) {
    found = false;
    auto record = std::make_unique<Record>();
    record->SetTable(table);
    found = record->SelectByKey(symbol);
    return record;
}

// Replaces the symbol's rows of a dated history (short interest, market capitalisation) with a
// provider's list in one transaction: the stored rows go, then append(record, lastDate) adds the
// list's rows and answers their count. Nothing happens without a table, a symbol or an item, so
// an empty list never erases a stored history.
template <class Record, class Items, class Append>
int ReplaceDatedHistory(CVDBTableBase* table, const CString& symbol, const Items& items,
                        std::int32_t& lastDate, Append append) {
    lastDate = 0;
    if (!table || symbol.IsEmpty() || items.empty()) return 0;
    CEODHDStoreScope scope(*table);
    bool found = false;
    {
        auto stored = LoadSymbolRows<Record>(table, symbol, found);
        if (found) table->DeleteSelection(stored.get());
    }
    auto record = LoadSymbolRows<Record>(table, symbol, found);
    return append(*record, items, lastDate);
}

std::unique_ptr<CVDBRecEODHDEarnings> LoadEODHDEarningsRecord(CVDBTableBase* table, const CString& symbol,
                                                              bool& found);
std::unique_ptr<CVDBRecEODHDEarnings_Y> LoadEODHDEarningsYRecord(CVDBTableBase* table, const CString& symbol,
                                                                 bool& found);
std::unique_ptr<CVDBRecEODHDShortInterest> LoadEODHDShortInterestRecord(CVDBTableBase* table,
                                                                        const CString& symbol, bool& found);
std::unique_ptr<CVDBRecMarketCap> LoadMarketCapRecord(CVDBTableBase* table, const CString& symbol,
                                                      bool& found);
std::unique_ptr<CVDBRecInsiderTransactions> LoadInsiderTransactionsRecord(CVDBTableBase* table,
                                                                          const CString& symbol, bool& found);

// A row of the provider's symbol table.
class CVDBRecEODHDSymbols : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDSymbols() : CVDBRecEODHDLayout(eodhd_layouts::kSymbols, StoredChange::kUpdateRow) {}
};

// The row of that key, read: found, the record (lock released); missing with create, a new
// record of the key that holds the table lock until it is stored and unlocked or deleted;
// missing without create, null and nothing held.
template <class Record>
std::unique_ptr<Record> LoadKeyedRecord(CVDBTableBase* table, const CString& key, bool create, bool& found) {
    auto record = std::make_unique<Record>();
    record->SetTable(table);
    found = record->FindByKey(key);  // takes the lock and keeps it
    if (found) {
        record->GoToSelectionItem(0);
        record->UnlockTable();
        return record;
    }
    if (!create) return nullptr;  // the record's end releases the lock
    record->Values().SetKeyText(key);
    return record;
}

// The symbol's row, read. Not stored: with create, a new record carrying the symbol that holds
// the database lock until it is stored and unlocked or deleted (deleting always releases it);
// without create, null and nothing held.
std::unique_ptr<CVDBRecEODHDSymbols> LoadEODHDSymbolRecord(CVDBTableBase* table, const CString& symbol,
                                                           bool create, bool& found);

// The updater's record of when a job last ran: key text, status, update time, a count or day.
class CVDBRecEODHDMaster : public CVDBRecEODHDLayout {
  public:
    enum Column : std::int32_t { kKeyCode = 0, kStatus = 1, kUpdateTime = 2, kSymbolCount = 3 };
    CVDBRecEODHDMaster() : CVDBRecEODHDLayout(eodhd_layouts::kMaster, StoredChange::kUpdateRow) {}
    // Selects the job's row and reads it; the database lock stays held until the caller
    // releases it (or the record ends). False when the job has no row: the record is then a
    // new row of that key with status, time and count 0.
    bool LoadByKey(const CString& key);
    // Status 0; the time when the stored one is 0 or differs by 1e-6 of a day or more; the count
    // when it differs.
    void SetUpdateInfo(double updateTime, std::int32_t symbolCount);
    // Adds the new row or writes the changed columns of the stored one.
    bool Save();
};

// The symbol's next earnings report among its quarterly rows: walking from the newest row, rows
// whose period ended within the last 100 days and that are not yet reported count as pending;
// the pending row with the earliest known report date is the next one. dateIndex is minus the
// number of pending rows walked, validDate that row's period end. False (outputs untouched) when
// no dated report is due today or later.
bool FindNextEarningsPeriod(CVDBTableBase* table, const CString& symbol, std::int32_t& dateIndex,
                            std::int32_t& validDate);
