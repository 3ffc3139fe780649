#include "engine/core/unreadable_value_log.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/core/status_logs.h"

namespace {

// Readers run on several provider threads at once.
std::mutex& ReportedLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::pair<int, std::wstring>>& Reported() {
    static std::set<std::pair<int, std::wstring>> reported;
    return reported;
}

bool ReportOnce(int logId, const CString& symbol, const CString& where, const wchar_t* why,
                const CString& text) {
    {
        std::lock_guard<std::mutex> guard(ReportedLock());
        if (!Reported().emplace(logId, std::wstring(symbol.GetString())).second) return false;
    }
    CString line;
    line.Format(L"%s: %s %s, field left as it was: %s", symbol.GetString(), where.GetString(), why,
                text.GetString());
    AddStatusLine(logId, line);
    return true;
}

}  // namespace

bool ReportUnreadableValue(int logId, const CString& symbol, const CString& where, const CString& text) {
    return ReportOnce(logId, symbol, where, L"does not read as a number", text);
}

bool ReportImpossibleValue(int logId, const CString& symbol, const CString& where, const CString& text) {
    return ReportOnce(logId, symbol, where, L"is no possible value", text);
}

void ResetUnreadableValueReports() {
    std::lock_guard<std::mutex> guard(ReportedLock());
    Reported().clear();
}
