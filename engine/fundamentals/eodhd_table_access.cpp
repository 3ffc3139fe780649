/*
 * Gives access to the rows of one symbol or job in the EODHD tables. The loaders are plain
 * instantiations of the header's templates, differing in record type. The master record follows a
 * fixed sequence: LoadByKey, then SetUpdateInfo, then Save, which writes only when a value
 * differed. The earnings search bypasses the records and reads two columns straight from the table
 * under its lock.
 */
#include "engine/fundamentals/eodhd_table_access.h"

#include <cmath>
#include <optional>

#include "engine/core/date_helpers.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"

std::unique_ptr<CVDBRecEODHDEarnings> LoadEODHDEarningsRecord(CVDBTableBase* table, const CString& symbol,
                                                              bool& found) {
    return LoadSymbolRows<CVDBRecEODHDEarnings>(table, symbol, found);
}
std::unique_ptr<CVDBRecEODHDEarnings_Y> LoadEODHDEarningsYRecord(CVDBTableBase* table, const CString& symbol,
                                                                 bool& found) {
    return LoadSymbolRows<CVDBRecEODHDEarnings_Y>(table, symbol, found);
}
std::unique_ptr<CVDBRecEODHDShortInterest> LoadEODHDShortInterestRecord(CVDBTableBase* table,
                                                                        const CString& symbol, bool& found) {
    return LoadSymbolRows<CVDBRecEODHDShortInterest>(table, symbol, found);
}
std::unique_ptr<CVDBRecMarketCap> LoadMarketCapRecord(CVDBTableBase* table, const CString& symbol,
                                                      bool& found) {
    return LoadSymbolRows<CVDBRecMarketCap>(table, symbol, found);
}
std::unique_ptr<CVDBRecInsiderTransactions> LoadInsiderTransactionsRecord(CVDBTableBase* table,
                                                                          const CString& symbol,
                                                                          bool& found) {
    return LoadSymbolRows<CVDBRecInsiderTransactions>(table, symbol, found);
}

std::unique_ptr<CVDBRecEODHDSymbols> LoadEODHDSymbolRecord(CVDBTableBase* table, const CString& symbol,
                                                           bool create, bool& found) {
    return LoadKeyedRecord<CVDBRecEODHDSymbols>(table, symbol, create, found);
}

bool CVDBRecEODHDMaster::LoadByKey(const CString& key) {
    const bool found = FindByKey(key);
    if (found) {
        GoToSelectionItem(0);
        return true;
    }
    // The find left no row to read, so the key is set here for Save to add a row under it.
    Values().SetKeyText(key);
    return false;
}

void CVDBRecEODHDMaster::SetUpdateInfo(double updateTime, std::int32_t symbolCount) {
    CVDBFieldValArray& values = Values();
    // The casts are unchecked: the layout's status and count columns must be longs and its update
    // time a double.
    static_cast<CVDBFieldValNewLong*>(values.Slot(kStatus))->SetIfDifferent(0);
    static_cast<CVDBFieldValNewDouble*>(values.Slot(kUpdateTime))->SetIfDifferent(updateTime);
    static_cast<CVDBFieldValNewLong*>(values.Slot(kSymbolCount))->SetIfDifferent(symbolCount);
}

bool CVDBRecEODHDMaster::Save() {
    // Nothing to write counts as success, so false means that a store was tried and failed.
    if (!HasChanges()) return true;
    return Store();
}

// Example with today 20000, so limit 19900, and rows from the newest as (period end, report date):
// (20080, 0) is counted but undated; (19990, 20030) is counted and becomes best; (19900, 19935) is
// already reported and ends the walk. The result is dateIndex -2 and validDate 19990.
bool FindNextEarningsPeriod(CVDBTableBase* table, const CString& symbol, std::int32_t& dateIndex,
                            std::int32_t& validDate) {
    if (!table || symbol.IsEmpty()) return false;
    struct Best {
        std::int32_t fiscalEnd;
        std::int32_t reportDate;
    };
    std::optional<Best> best;
    std::int32_t counter = 0;
    // Dropping the time of day lets a report due today still count as pending.
    const auto today = static_cast<std::int32_t>(std::floor(GetLocalNow()));
    const std::int32_t limit = today - 100;
    // The lock spans the selection and the reads of its rows; the selection is freed inside the
    // lambda, before Unlock.
    table->Lock();
    jov::database::GuardedCall("next earnings period", [&] {
        std::unique_ptr<CVDBSelection> rows(table->SelectByKeyText(symbol));
        jov::database::kit::KitTable* kit = table->GetKitTable();
        if (!rows || !kit) return;
        // Columns are addressed by schema position, 1 for the period end and 2 for the report
        // date, so reordering the layout would change what is read.
        const std::string fiscalColumn = table->GetSchema().Column(1).NameUtf8();
        const std::string reportColumn = table->GetSchema().Column(2).NameUtf8();
        // Items are numbered from 1 and the newest is last. Both breaks rely on that order: once a
        // row is too old or reported, the rows before it are taken to be so too.
        for (std::int32_t item = rows->Count(); item >= 1; --item) {
            const auto id = rows->ItemAt(item);
            const auto fiscalEnd = static_cast<std::int32_t>(kit->ValueOf(id, fiscalColumn).AsInt64());
            const auto reportDate = static_cast<std::int32_t>(kit->ValueOf(id, reportColumn).AsInt64());
            if (fiscalEnd < limit) break;
            if (reportDate > 0 && reportDate < today) break;  // already reported
            --counter;
            // A row without a report date is pending but cannot say when the report comes.
            if (reportDate > 0 && (!best || reportDate < best->reportDate))
                best = Best{fiscalEnd, reportDate};
        }
    });
    table->Unlock();
    if (!best || best->reportDate < today) return false;
    dateIndex = counter;
    validDate = best->fiscalEnd;
    return true;
}
