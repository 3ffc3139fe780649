#include "engine/providers/ib/ib_intraday_quarter_files.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/quarters/intra_quarter_plan.h"
#include "engine/providers/ib/ib_settings.h"
#include "engine/settings/data_files.h"
#include "engine/settings/global_options.h"
#include "platform/win/stdio_file.h"

namespace {

constexpr std::int32_t kOptionIbFolder = 306;      // FILEPATHIB
constexpr std::int32_t kOptionIntradayDays = 304;  // HINTRA_IB_DAYS
constexpr std::int32_t kSourceIBHistory = 1004;
constexpr const wchar_t* kSubFolder = L"Intraday";
constexpr const wchar_t* kHeader = L"DateTime, Open, High, Low, Close, Volume";
constexpr int kMaxLineLength = 255;

int QuarterOf(int month) { return (month - 1) / 3 + 1; }

void YearMonthOf(double serial, int& year, int& month) {
    const auto date = std::chrono::year_month_day(
        std::chrono::sys_days(std::chrono::days(static_cast<long>(std::floor(serial)) - 25569)));
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
}

bool OpenCacheFile(const CString& name, CFile& file, int mode) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    int age = -1;
    return options->GetDataFiles().OpenDataFolderFile(kOptionIbFolder, kSubFolder, name, CString(), file,
                                                      mode, age);
}

}  // namespace

CHistoricBarSet& IBRetrievalBarSet(CHistoricRetrievalInfo& retrieval) {
    if (!retrieval.barSet) {
        retrieval.barSet = std::make_unique<CHistoricBarSet>();
        retrieval.barSet->symbol = retrieval.requestState.symbol;
        retrieval.barSet->Kind = retrieval.requestState.period;
        retrieval.barSet->sourceId = kSourceIBHistory;
        retrieval.barSet->ReloadAll = retrieval.requestState.reset;
    }
    return *retrieval.barSet;
}

CString CIBIntradayQuarterFiles::FileName(const CString& symbol, int year, int quarter) {
    CString key;
    key.Format(L"%s_Y%d_Q%d", symbol.GetString(), year, quarter);
    key.Replace(L"/", L"~");
    return L"IB_Intraday_" + key + L".csv";
}

void CIBIntradayQuarterFiles::Load(const CString& symbol, double firstWantedDay,
                                   CHistoricRetrievalInfo& retrieval) {
    cachedFiles_.clear();
    double startDay = 0;
    const int days = IBLongOption(kOptionIntradayDays);
    if (firstWantedDay > 0)
        startDay = firstWantedDay - 4;
    else if (days > 0)
        startDay = GetLocalNow() - (days + 2 * (days / 5) + 5);  // calendar days over the trading days
    int startYear = 0, startQuarter = 0;
    if (startDay > 0) {
        int month = 1;
        YearMonthOf(startDay, startYear, month);
        startQuarter = QuarterOf(month);
    }
    const int firstYear = std::max(startYear, 2000);
    const int firstQuarter = startYear > 2000    ? startQuarter
                             : startYear == 2000 ? std::max(startQuarter, 1)
                                                 : 1;
    CIntraQuarterPlan plan;
    plan.Build(symbol, firstYear, firstQuarter, kSourceIBHistory);
    int examined = 0;
    for (size_t i = plan.QuarterCount(); i-- > 0;) {
        const CHIntraQuarter& quarter = plan.Quarter(i);
        ++examined;
        const CString name = FileName(symbol, quarter.year, quarter.quarter);
        CFile probe;
        if (OpenCacheFile(name, probe, jov::options::kOpenExists)) {
            cachedFiles_.push_back(name);
            if (quarter.year < startYear || (quarter.year == startYear && quarter.quarter <= startQuarter))
                break;
        } else if (examined >= 4) {
            break;  // a gap past the three newest quarters ends the cache
        }
    }
    for (auto name = cachedFiles_.rbegin(); name != cachedFiles_.rend(); ++name) {
        CStdioFile file;
        if (!OpenCacheFile(*name, file, jov::options::kOpenRead)) continue;
        CString stamp;
        if (file.ReadString(stamp)) ReadCsv(file, retrieval);
    }
}

bool CIBIntradayQuarterFiles::ReadCsv(CStdioFile& file, CHistoricRetrievalInfo& retrieval) {
    CHistoricBarSet& barSet = IBRetrievalBarSet(retrieval);
    bool header = false;
    bool first = true;
    CString line;
    while (file.ReadString(line)) {
        if (line.GetLength() > kMaxLineLength) continue;
        if (first && line == kHeader) {
            header = true;
            first = false;
            continue;
        }
        first = false;
        std::unique_ptr<CHistoricBar> bar = ParseHistoricBarLine(line, kLayoutIntradayCache);
        if (!bar || bar->day < 1) continue;
        barSet.AddBar(std::move(bar));
    }
    return header;
}

void CIBIntradayQuarterFiles::Save(CHistoricRetrievalInfo& retrieval) {
    if (!retrieval.barSet) return;
    const CString& symbol = retrieval.requestState.symbol;
    // Every quarter the answer touched is written, the newest ones too: the next request reads
    // its day count from the newest cached day.
    std::string text;
    int openYear = 0, openQuarter = 0;
    auto flush = [&] {
        if (openYear == 0) return;
        CStdioFile file;
        if (OpenCacheFile(FileName(symbol, openYear, openQuarter), file, jov::options::kOpenWrite)) {
            const CString stamp =
                L"JOV    " + FormatIsoDay(static_cast<std::int32_t>(std::floor(GetLocalNow()))) + L"\n";
            file.WriteString(stamp);
            file.WriteString((CString(kHeader) + L"\n").GetString());
            file.Write(text.data(), static_cast<UINT>(text.size()));
            file.Close();
        }
        text.clear();
    };
    for (const auto& day : retrieval.barSet->DaySeries()) {
        int year = 0, month = 1;
        YearMonthOf(day->day, year, month);
        if (year != openYear || QuarterOf(month) != openQuarter) {
            flush();
            openYear = year;
            openQuarter = QuarterOf(month);
        }
        day->AppendCsv(text);
    }
    flush();
    cachedFiles_.clear();
}
