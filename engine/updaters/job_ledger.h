#pragma once
// The job ledger of an updater's master table: one row per job key whose symbol-count column
// holds the job's completion marker (a day, a year, -1). A job is current when its row carries
// the marker it expects now; a finished job writes its row with status 0, now and the marker.

#include <cstdint>

#include "platform/win/cstring.h"

class CVDBTableBase;

bool IsLedgerJobCurrent(CVDBTableBase* master, const CString& key, std::int32_t marker);
void MarkLedgerJobDone(CVDBTableBase* master, const CString& key, std::int32_t marker);
