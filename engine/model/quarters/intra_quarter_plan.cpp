#include "engine/model/quarters/intra_quarter_plan.h"

#include <chrono>
#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/net/read_write_file_helper.h"
#include "engine/net/url_encode.h"
#include "platform/win/clock.h"

namespace {

constexpr double kUnixEpochDay = 25569;
constexpr double kSecondsPerDay = 86400;
constexpr double kAheadDays = 90;
constexpr double kEarningsAheadDays = 450;
// How far before the next quarter an EODHD request ends.
constexpr double kQuarterEndMargin = 0.0001;

std::chrono::year_month_day CalendarOf(double serial) {
    const auto days = static_cast<int>(std::floor(serial) - kUnixEpochDay);
    return std::chrono::year_month_day{std::chrono::sys_days(std::chrono::days(days))};
}

double SerialOf(int year, unsigned month, unsigned day) {
    const std::chrono::sys_days date{std::chrono::year(year) / std::chrono::month(month) /
                                     std::chrono::day(day)};
    return static_cast<double>(date.time_since_epoch().count()) + kUnixEpochDay;
}

CString DayText(double serial) { return IsoDayText(static_cast<int>(std::floor(serial))); }

}  // namespace

const CDataRequestKind& CIntraQuarterPlan::EodhdIntradayKind() {
    static const CDataRequestKind kind(CDataRequestKind::kSourceEodhd, L"EODHD_Intraday_%s.csv", L"Intraday");
    return kind;
}

const CDataRequestKind& CIntraQuarterPlan::FmpIntradayKind() {
    static const CDataRequestKind kind(CDataRequestKind::kSourceFmp, L"FMP_Intraday_%s.csv", L"Intraday");
    return kind;
}

void CIntraQuarterPlan::Clear() {
    quarters_.clear();
    currentIndex_ = -1;
}

void CIntraQuarterPlan::Append(std::int32_t year, std::int32_t quarter) {
    CHIntraQuarter q;
    q.year = year;
    q.quarter = quarter;
    const auto firstMonth = static_cast<unsigned>(3 * quarter - 2);
    q.start = SerialOf(year, firstMonth, 1);
    q.end = quarter == 4 ? SerialOf(year + 1, 1, 1) : SerialOf(year, firstMonth + 3, 1);
    q.progress = q.start;
    q.windowEnd = q.start + 2;
    quarters_.push_back(q);
}

void CIntraQuarterPlan::Build(const CString& symbol, std::int32_t firstYear, std::int32_t firstQuarter,
                              std::int32_t sourceId) {
    Clear();
    symbol_ = symbol;
    firstYear_ = firstYear;
    sourceId_ = sourceId;
    dataKind_ = sourceId == CDataRequestKind::kSourceFmp ? &FmpIntradayKind() : &EodhdIntradayKind();
    const double now = jov::Clock::OleNow();
    if (static_cast<int>(CalendarOf(now).year()) < firstYear) return;
    AppendUntil(firstYear, firstQuarter >= 1 && firstQuarter <= 4 ? firstQuarter : 1, now);
}

void CIntraQuarterPlan::AppendUntil(std::int32_t year, std::int32_t quarter, double limit) {
    for (;;) {
        Append(year, quarter);
        if (quarters_.back().end > limit) return;
        if (++quarter > 4) {
            quarter = 1;
            ++year;
        }
    }
}

void CIntraQuarterPlan::BuildAhead(std::int32_t firstYear, const CDataRequestKind& kind) {
    Clear();
    symbol_.Empty();
    firstYear_ = firstYear;
    sourceId_ = CDataRequestKind::kSourceFmp;
    dataKind_ = &kind;
    const double horizon =
        jov::Clock::OleNow() + (kind.m_strKey == L"B_EARN" ? kEarningsAheadDays : kAheadDays);
    AppendUntil(firstYear, 1, horizon);
}

bool CIntraQuarterPlan::SetCurrent(std::int32_t index) {
    const bool inside = index >= 0 && static_cast<size_t>(index) < quarters_.size();
    currentIndex_ = inside ? index : -1;
    return inside;
}

const CHIntraQuarter* CIntraQuarterPlan::Current() const {
    return currentIndex_ >= 0 ? &quarters_[static_cast<size_t>(currentIndex_)] : nullptr;
}

CString CIntraQuarterPlan::GetQuarterKey() const {
    const CHIntraQuarter* quarter = Current();
    if (!quarter) return CString();
    CString key;
    key.Format(L"%s_Y%d_Q%d", symbol_.GetString(), quarter->year, quarter->quarter);
    return key;
}

bool CIntraQuarterPlan::HasQuarterFile(std::int32_t folderOptionId) const {
    if (!Current() || !dataKind_) return false;
    CReadWriteFileHelper files(0, folderOptionId);
    std::int32_t age = 0;
    return files.GetFileAge(*dataKind_, GetQuarterKey(), symbol_, age);
}

CString CIntraQuarterPlan::EODHDIntradayPath(const CString& token, const CString& interval) const {
    const CHIntraQuarter* quarter = Current();
    if (!quarter) return CString();
    const auto from = static_cast<long long>((quarter->start - kUnixEpochDay) * kSecondsPerDay);
    const auto to =
        static_cast<long long>((quarter->end - kQuarterEndMargin - kUnixEpochDay) * kSecondsPerDay);
    CString path;
    path.Format(L"api/intraday/%s?api_token=%s&interval=%s&from=%lld&to=%lld&fmt=csv",
                UrlEncodePathSegment(symbol_).GetString(), UrlEncodeUtf8(token).GetString(),
                UrlEncodeUtf8(interval).GetString(), from, to);
    return path;
}

CString CIntraQuarterPlan::NextFMPMinutePath(const CString& key) {
    if (currentIndex_ < 0) return CString();
    CHIntraQuarter& quarter = quarters_[static_cast<size_t>(currentIndex_)];
    const double now = jov::Clock::OleNow();
    // The running quarter ends now: its last window stops on the day before today.
    if (std::floor(quarter.end) >= std::floor(now)) quarter.end = now;
    if (quarter.progress > quarter.windowEnd) return CString();
    const CString from = DayText(quarter.progress);
    const CString to = DayText(quarter.windowEnd);
    quarter.progress = quarter.windowEnd + 1;
    quarter.windowEnd += quarter.windowLength;
    if (std::floor(quarter.windowEnd) >= std::floor(quarter.end)) quarter.windowEnd = quarter.end - 1;
    CString path;
    path.Format(L"api/v4/historical-price/%s/1/minute/%s/%s?apikey=%s",
                UrlEncodePathSegment(symbol_).GetString(), from.GetString(), to.GetString(),
                UrlEncodeUtf8(key).GetString());
    return path;
}

CString CIntraQuarterPlan::FMPCalendarPath(std::int32_t kind) const {
    const CHIntraQuarter* quarter = Current();
    if (!quarter) return CString();
    const CString from = DayText(quarter->start);
    const CString to = DayText(quarter->end - 1);
    const wchar_t* templateText = nullptr;
    switch (kind) {
        case 20:
            templateText = L"api/v3/stock_dividend_calendar?From=%s&to=%s&apikey=%s";
            break;
        case 21:
            templateText = L"api/v3/stock_split_calendar?From=%s&to=%s&apikey=%s";
            break;
        case 22:
            templateText = L"api/v3/earning_calendar?From=%s&to=%s&apikey=%s";
            break;
        case 23:
            templateText = L"api/v4/insider-trading?From=%s&to=%s&apikey=%s";
            break;
        case 24: {
            CString path;
            path.Format(L"api/v4/insider-trading?symbol=%s&from=%s&to=%s&apikey=%s",
                        UrlEncodePathSegment(symbol_).GetString(), from.GetString(), to.GetString(), L"%s");
            return path;
        }
        default:
            return CString();
    }
    CString path;
    path.Format(templateText, from.GetString(), to.GetString(), L"%s");
    return path;
}
