#include "engine/core/status_logs.h"

#include <cstdio>

#include "platform/win/text_convert.h"

CStatusLogMap& GetStatusLogs() {
    static CStatusLogMap logs;
    return logs;
}

CStatusItem* GetStatusLog(int id) { return GetStatusLogs().GetStatusLog(id); }

void AddStatusLine(int id, const CString& text) {
    if (CStatusItem* log = GetStatusLog(id)) log->AddLine(text, true);
}

void AddAlertLine(const CString& text) { AddSourceAlertLine(kMainStatusLog, text); }

void AddSourceAlertLine(int id, const CString& text) {
    AddStatusLine(id, text);
    std::fprintf(stderr, "%s\n", jov::Utf8FromWide(text.GetString()).c_str());
    std::fflush(stderr);
}
