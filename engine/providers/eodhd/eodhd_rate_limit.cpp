#include "engine/providers/eodhd/eodhd_rate_limit.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "common/helpers/number_text.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"

namespace {

constexpr int kHistoricalLog = 1031;  // EODHD historical
constexpr std::chrono::milliseconds kPause{15000};

// The value after ": " of a header line that holds the name; false when it does not.
bool HeaderValue(const CString& line, std::wstring_view name, int& value) {
    // Header names are case-insensitive (HTTP/2 sends them in lower case); they are ASCII, and
    // every answer's lines are searched without a lowered copy of each.
    const auto fold = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    const std::wstring_view text(line.GetString(), static_cast<size_t>(line.GetLength()));
    const auto at = std::search(text.begin(), text.end(), name.begin(), name.end(),
                                [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
    if (at == text.end()) return false;
    CString rest = line.Mid(static_cast<int>(at - text.begin() + static_cast<std::ptrdiff_t>(name.size())));
    rest.Remove(L'\r');
    rest.Remove(L'\n');
    value = static_cast<int>(ReadLeadingDouble(rest.GetString()));
    return true;
}

}  // namespace

void CEODHDRateLimit::Check(std::vector<CString>& headerLines) {
    const std::chrono::milliseconds pause = Read(headerLines);
    if (pause.count() == 0 || !WaitUnlessShuttingDown(kPause)) return;
    if (pause > kPause) WaitUnlessShuttingDown(pause - kPause);
}

std::chrono::milliseconds CEODHDRateLimit::Read(std::vector<CString>& headerLines) {
    int answerLimit = 0, answerRemaining = 0;
    bool hasLimit = false, hasRemaining = false;
    for (const CString& line : headerLines) {
        int value = 0;
        if (HeaderValue(line, L"X-RateLimit-Limit: ", value)) {
            answerLimit = value;
            hasLimit = true;
        } else if (HeaderValue(line, L"X-RateLimit-Remaining: ", value)) {
            answerRemaining = value;
            hasRemaining = true;
        }
    }
    headerLines.clear();
    if (!hasLimit || !hasRemaining) return std::chrono::milliseconds(0);
    limit = answerLimit;
    remaining = answerRemaining;
    if (remaining >= 50 || limit <= 0) return std::chrono::milliseconds(0);
    CString line;
    line.Format(L"Minute API Limit %d of %d remaining", remaining, limit);
    AddStatusLine(kHistoricalLog, line);
    return remaining < 30 ? 2 * kPause : kPause;
}
