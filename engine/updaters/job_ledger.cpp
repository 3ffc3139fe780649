#include "engine/updaters/job_ledger.h"

#include "engine/core/date_helpers.h"
#include "engine/fundamentals/eodhd_table_access.h"

bool IsLedgerJobCurrent(CVDBTableBase* master, const CString& key, std::int32_t marker) {
    if (!master) return false;
    CVDBRecEODHDMaster record;
    record.SetTable(master);
    return record.LoadByKey(key) && record.GetLong(CVDBRecEODHDMaster::kSymbolCount) == marker;
}

void MarkLedgerJobDone(CVDBTableBase* master, const CString& key, std::int32_t marker) {
    if (!master) return;
    CVDBRecEODHDMaster record;
    record.SetTable(master);
    record.LoadByKey(key);
    record.SetUpdateInfo(GetLocalNow(), marker);
    record.Save();
}
