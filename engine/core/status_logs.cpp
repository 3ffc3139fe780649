#include "engine/core/status_logs.h"

CStatusLogMap& GetStatusLogs() {
    static CStatusLogMap logs;
    return logs;
}

CStatusItem* GetStatusLog(int id) { return GetStatusLogs().GetStatusLog(id); }

void AddStatusLine(int id, const CString& text) {
    if (CStatusItem* log = GetStatusLog(id)) log->AddLine(text, true);
}
