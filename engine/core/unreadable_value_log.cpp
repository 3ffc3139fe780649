#include "engine/core/unreadable_value_log.h"

#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "engine/core/status_logs.h"

namespace {

// Readers run on several provider threads at once.
std::mutex& ReportedLock() {
    static std::mutex lock;
    return lock;
}

enum class Reason { kUnreadable, kImpossible };

// By log, symbol and reason: each reason is told once.
std::set<std::tuple<int, std::wstring, Reason>>& Reported() {
    static std::set<std::tuple<int, std::wstring, Reason>> reported;
    return reported;
}

bool ReportOnce(int logId, const CString& symbol, const CString& where, Reason reason, const CString& text) {
    {
        std::lock_guard<std::mutex> guard(ReportedLock());
        if (!Reported().emplace(logId, std::wstring(symbol.GetString()), reason).second) return false;
    }
    const wchar_t* why =
        reason == Reason::kUnreadable ? L"does not read as a number" : L"is no possible value";
    CString line;
    line.Format(L"%s: %s %s, field left as it was: %s", symbol.GetString(), where.GetString(), why,
                text.GetString());
    AddStatusLine(logId, line);
    return true;
}

}  // namespace

bool ReportUnreadableValue(int logId, const CString& symbol, const CString& where, const CString& text) {
    return ReportOnce(logId, symbol, where, Reason::kUnreadable, text);
}

bool ReportImpossibleValue(int logId, const CString& symbol, const CString& where, const CString& text) {
    return ReportOnce(logId, symbol, where, Reason::kImpossible, text);
}

void ResetUnreadableValueReports() {
    std::lock_guard<std::mutex> guard(ReportedLock());
    Reported().clear();
}
