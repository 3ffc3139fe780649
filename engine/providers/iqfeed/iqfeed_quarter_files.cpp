#include "engine/providers/iqfeed/iqfeed_quarter_files.h"

#include <string>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/quarters/intra_quarter_plan.h"
#include "engine/net/data_request_kind.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/settings/data_files.h"
#include "engine/settings/global_options.h"
#include "platform/com/ole_date.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kOptionIQFeedFolder = 301;
constexpr std::int32_t kOptionIntradayDays = 302;
constexpr std::int32_t kHistorySource = 1003;
constexpr std::int32_t kFirstYear = 2000;
constexpr const char kHeader[] = "DateTime, Open, High, Low, Close, Volume";

const CDataRequestKind& IntradayKind() {
    static const CDataRequestKind kind(kHistorySource, L"IQFeed_Intraday_%s.csv", L"Intraday");
    return kind;
}

CString Subfolder() { return L"Intraday"; }

struct YearQuarter {
    std::int32_t year = 0;
    std::int32_t quarter = 0;
    bool operator<=(const YearQuarter& other) const {
        return year < other.year || (year == other.year && quarter <= other.quarter);
    }
};

YearQuarter QuarterOf(double day) {
    jov::com::OleDateParts parts;
    if (!jov::com::OleDateToParts(day, parts)) return {};
    return {parts.year, (parts.month - 1) / 3 + 1};
}

double Today() { return static_cast<double>(static_cast<std::int32_t>(jov::Clock::OleNow())); }

std::int32_t PaddedDays(std::int32_t days) { return days + 2 * (days / 5) + 5; }

bool OpenQuarterFile(const CString& name, CFile& file, int mode) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    int age = -1;
    return options->GetDataFiles().OpenDataFolderFile(kOptionIQFeedFolder, CString(), name, Subfolder(), file,
                                                      mode, age);
}

// A day's bars as CSV lines. A day before today is over: its last bar is complete and written
// too (a copy is closed, so the bar set itself is left as the store expects it).
void AppendDay(const CIntradayDay& day, std::string& text) {
    if (day.day >= static_cast<std::int32_t>(Today())) {
        day.AppendCsv(text);
        return;
    }
    std::unique_ptr<CIntradayDay> closed = CIntradayDay::Copy(day, false);
    closed->CloseDay();
    closed->AppendCsv(text);
}

}  // namespace

CString CIQFeedQuarterFiles::FileNameOf(const CString& symbol, std::int32_t year, std::int32_t quarter) {
    CString key;
    key.Format(L"%s_Y%d_Q%d", symbol.GetString(), year, quarter);
    return IntradayKind().FileName(key);
}

void CIQFeedQuarterFiles::Find(std::int32_t lastStoredDay) {
    files_.clear();
    bool hasReference = false;
    YearQuarter reference;
    if (lastStoredDay > 0) {
        reference = QuarterOf(lastStoredDay - 4);
        hasReference = true;
    } else {
        const CGlobalOptions* options = GetGlobalOptions();
        const std::int32_t days = options ? options->GetLongOption(kOptionIntradayDays) : 0;
        if (days > 0) {
            reference = QuarterOf(Today() - PaddedDays(days));
            hasReference = true;
        }
    }
    CIntraQuarterPlan plan;
    plan.Build(symbol_, kFirstYear, 1, kHistorySource);
    int tried = 0;
    for (int index = static_cast<int>(plan.QuarterCount()) - 1; index >= 0; --index, ++tried) {
        const CHIntraQuarter& quarter = plan.Quarter(static_cast<size_t>(index));
        const CString name = FileNameOf(symbol_, quarter.year, quarter.quarter);
        CFile probe;
        if (OpenQuarterFile(name, probe, jov::options::kOpenExists)) {
            if (files_.empty()) {
                newestYear_ = quarter.year;
                newestQuarter_ = quarter.quarter;
            }
            files_.push_back(name);
            if (hasReference && YearQuarter{quarter.year, quarter.quarter} <= reference) break;
        } else if (tried >= 3) {
            break;
        }
    }
}

void CIQFeedQuarterFiles::Read(CHistoricBarSet& bars) const {
    for (const CString& name : files_) {
        CFile file;
        if (!OpenQuarterFile(name, file, jov::options::kOpenRead)) continue;
        std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.Close();
        size_t start = bytes.find('\n');  // the first line is the writer's stamp
        int lineNumber = 0;
        while (start != std::string::npos && start + 1 < bytes.size()) {
            ++start;
            size_t end = bytes.find('\n', start);
            std::string line =
                bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (lineNumber++ == 0 && line == kHeader) continue;
            if (line.empty() || line.size() > 255) continue;
            std::unique_ptr<CHistoricBar> bar =
                ParseHistoricBarLine(CString(jov::WideFromUtf8(line).c_str()), kLayoutIntradayCache);
            if (bar && bar->day > 0) bars.AddBar(std::move(bar));
        }
    }
}

void CIQFeedQuarterFiles::Write(const CHistoricBarSet& bars) const {
    const auto& days = bars.DaySeries();
    if (days.empty()) return;
    jov::com::OleDateParts today;
    jov::com::OleDateToParts(Today(), today);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "JOV    %04d-%02d-%02d\n%s\n", today.year, today.month, today.day,
                  kHeader);
    const YearQuarter newest{newestYear_, newestQuarter_};
    size_t at = 0;
    while (at < days.size()) {
        const YearQuarter quarter = QuarterOf(days[at]->day);
        std::string text = stamp;
        size_t next = at;
        for (; next < days.size(); ++next) {
            const YearQuarter other = QuarterOf(days[next]->day);
            if (other.year != quarter.year || other.quarter != quarter.quarter) break;
            AppendDay(*days[next], text);
        }
        // Older stored quarters are kept as they are; the newest stored one and any newer ones
        // (days the files did not hold yet) are written.
        const bool wanted = files_.empty() || !(quarter <= newest) ||
                            (quarter.year == newest.year && quarter.quarter == newest.quarter);
        at = next;
        if (!wanted) continue;
        CFile file;
        if (!OpenQuarterFile(FileNameOf(symbol_, quarter.year, quarter.quarter), file,
                             jov::options::kOpenWrite)) {
            CString line;
            line.Format(L"*** ERROR Cannot write hintra file Y %d Q %d", quarter.year, quarter.quarter);
            if (CStatusItem* log = GetStatusLog(kIQFeedHistoryLog)) log->AddLine(line, true);
            continue;
        }
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    }
}
