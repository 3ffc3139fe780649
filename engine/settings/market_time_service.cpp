#include "engine/settings/market_time_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwchar>

#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/net/sntp_client.h"
#include "engine/settings/global_options_db.h"
#include "engine/settings/market_time.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"

using namespace jov::options;

namespace {

constexpr std::int32_t kNoTimeSettings = -1;

struct SourceSlot {
    std::int32_t sourceId;
    std::int32_t lastUpdateId;
    std::int32_t updateTimeId;
    std::int32_t zoneId;
};

// One slot per historical source with a daily update time; the Norgate sources share one time.
constexpr SourceSlot kSlots[CMarketTimeService::kSlotCount] = {
    {1031, 295, 293, 294}, {1001, 377, 375, 376},
    {1037, 346, 344, 345}, {1002, 418, 416, 417},
    {1028, 442, 440, 441}, {1003, 146, 142, 143},
    {1004, 147, 144, 145}, {1032, 266, kNoTimeSettings, kNoTimeSettings},
    {1015, 382, 380, 381}, {1016, 383, 380, 381},
    {1017, 384, 380, 381}, {1019, 385, 380, 381},
    {1020, 386, 380, 381}, {1018, 387, 380, 381},
    {1021, 388, 380, 381}, {1023, 389, 380, 381},
    {1022, 390, 380, 381}, {1024, 391, 380, 381},
    {1033, 392, 380, 381}, {1034, 393, 380, 381},
    {1035, 394, 380, 381}, {1036, 395, 380, 381},
};

constexpr int kIqfeedSlot = 5;
constexpr int kIbSlot = 6;
constexpr int kOwnServiceSlot = 7;

// "%A, %B %d, %Y %H:%M:%S" in English.
CString FormatLongDate(double serial) {
    static const wchar_t* const kDays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                           L"Thursday", L"Friday", L"Saturday"};
    static const wchar_t* const kMonths[] = {L"January",   L"February", L"March",    L"April",
                                             L"May",       L"June",     L"July",     L"August",
                                             L"September", L"October",  L"November", L"December"};
    SerialDateParts p;
    if (!SplitSerialDate(serial, p)) return CString();
    CString text;
    text.Format(L"%s, %s %02d, %d %02d:%02d:%02d", kDays[p.dayOfWeek], kMonths[p.month - 1], p.day, p.year,
                p.hour, p.minute, p.second);
    return text;
}

// UTC minus local time now, in minutes (the local zone's bias including daylight saving).
float LocalBiasMinutes() {
    const auto utc = jov::Clock::UtcNow();
    const auto local = jov::ToLocalTime(utc);
    const auto offset = local.time_since_epoch() - utc.time_since_epoch();
    return -static_cast<float>(std::chrono::duration_cast<std::chrono::minutes>(offset).count());
}

double LocalNow() { return jov::Clock::OleNow(); }

// The number at the start of a text; a character that is not a digit ends it.
int LeadingNumber(const CString& text) {
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

}  // namespace

CMarketTimeService::CMarketTimeService(CGlobalOptionsDB& options) : options_(options) {}

const wchar_t* CMarketTimeService::DefaultTimeServers() {
    return L"0.pool.ntp.org,1.pool.ntp.org,2.pool.ntp.org,3.pool.ntp.org,"
           L"0.europe.pool.ntp.org,1.europe.pool.ntp.org,2.europe.pool.ntp.org,3.europe.pool.ntp.org,"
           L"0.north-america.pool.ntp.org,1.north-america.pool.ntp.org,2.north-america.pool.ntp.org,"
           L"3.north-america.pool.ntp.org";
}

std::vector<CString> CMarketTimeService::GetTimeServers() const {
    std::vector<CString> servers;
    const CString list = options_.GetString(ids::kTimeServers);
    int start = 0;
    while (start <= list.GetLength() && servers.size() < static_cast<std::size_t>(kMaxServers)) {
        int end = list.Find(L',', start);
        if (end < 0) end = list.GetLength();
        CString host = list.Mid(start, end - start);
        host.Trim();
        if (!host.IsEmpty()) servers.push_back(host);
        start = end + 1;
    }
    return servers;
}

int CMarketTimeService::SlotOfSource(std::int32_t historicSourceId) {
    for (int i = 0; i < kSlotCount; ++i)
        if (kSlots[i].sourceId == historicSourceId) return i;
    return -1;
}

void CMarketTimeService::Log(std::int32_t logId, const CString& text) const { AddStatusLine(logId, text); }

bool CMarketTimeService::CheckMarketTime() {
    if (timeSet_.load()) return true;
    checkCount_.fetch_add(1);

    const float bias = LocalBiasMinutes();
    zoneMinutes_.store(bias);
    localBiasHours_.store(bias / 60.0f);

    // At most twelve attempts, and no longer than the budget.
    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < kMaxServers; ++attempt) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        if (spent >= static_cast<long long>(kCheckBudgetMs)) break;
        if (AskServer(kCheckBudgetMs - static_cast<std::uint32_t>(spent))) break;
    }

    if (utcTime_.load() != 0.0) {
        CompleteCheck(answerLocalTime_);
        Log(kMainStatusLog,
            CString(daylightSaving_ ? L"Eastern Daylight Time: " : L"Eastern Standard Time: ") +
                FormatLongDate(marketTime_.load()));
        LogHistoricUpdateTimes();
    } else if (checkCount_.load() > 10) {
        const double now = LocalNow();
        const double utc = now + localBiasHours_.load() * kOneHour;
        utcTime_.store(utc);
        marketTime_.store(utc - 5 * kOneHour);
        CompleteCheck(now);
        Log(kMainStatusLog, L"Could not connect to time service");
        Log(kMainStatusLog, L"Estimated UTC Time: " + FormatLongDate(utc));
        Log(kMainStatusLog,
            CString(daylightSaving_ ? L"Eastern Daylight Time: " : L"Eastern Standard Time: ") +
                FormatLongDate(marketTime_.load()));
        LogHistoricUpdateTimes();
    }
    const double span = std::trunc(zoneMinutes_.load()) / 1440.0;
    marketOffsetSpan_.store(span);
    marketOffsetSpanStatus_.store(std::fabs(span) > 3615897.0 ? 1 : 0);
    return false;
}

void CMarketTimeService::CompleteCheck(double localCheckTime) {
    UpdateEasternDst();
    if (daylightSaving_.load()) marketTime_.store(marketTime_.load() + kOneHour);
    localMinusMarket_.store(localCheckTime - marketTime_.load());
    localMinusUtc_.store(localCheckTime - utcTime_.load());
    utcMinusMarket_.store(utcTime_.load() - marketTime_.load());
    // The offsets first: a reader that sees the check done sees them too.
    checkLocalTime_.store(localCheckTime);
    timeSet_.store(true);
}

bool CMarketTimeService::TryTimeServer() { return AskServer(UINT32_MAX); }

bool CMarketTimeService::AskServer(std::uint32_t timeoutMs) {
    const std::vector<CString> servers = GetTimeServers();
    const int index = serverIndex_.load();
    bool answered = false;
    if (index >= 0 && static_cast<std::size_t>(index) < servers.size()) {
        const std::int32_t port = options_.GetLong(ids::kTimeServerPort);
        const std::int32_t timeout = options_.GetLong(ids::kTimeServerTimeout);
        CSNTPClient client;
        client.SetTimeout(
            std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(timeout, 0)), timeoutMs));
        client.SetPort(port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port)
                                                 : CSNTPClient::kDefaultPort);
        CNtpReply reply;
        if (client.QueryServer(servers[static_cast<std::size_t>(index)], reply)) {
            answerLocalTime_ = LocalNow();
            // The server's transmit time to the second.
            SYSTEMTIME t = ConvertNtpToSystemTime(reply.transmitTime);
            t.wMilliseconds = 0;
            const double utc = jov::OleDateFromSystemTime(t);
            utcTime_.store(utc);
            marketTime_.store(utc - 5 * kOneHour);
            CString line = L"Received UTC Time: " + FormatLongDate(utc);
            line.AppendFormat(L" From Source %d", index);
            Log(kMainStatusLog, line);
            answered = true;
        }
    }
    const int count = std::clamp(static_cast<int>(servers.size()), 1, kMaxServers);
    serverIndex_.store((index + 1) % count);
    return answered;
}

void CMarketTimeService::UpdateEasternDst() {
    const bool daylight = IsEasternDaylightTime(marketTime_.load());
    daylightSaving_.store(daylight);
    zoneMinutes_.store(zoneMinutes_.load() - (daylight ? 240.0f : 300.0f));
}

double CMarketTimeService::MarketNow() const {
    const double now = LocalNow();
    return (now > 30000.0 && HasRun()) ? now - localMinusMarket_.load() : now;
}

double CMarketTimeService::ComputeNextUpdateTime(std::int32_t lastUpdateId, std::int32_t updateTimeId,
                                                 std::int32_t zoneId) const {
    const double localNow = LocalNow();
    const double marketNow = MarketNow();
    const double lastUpdate = options_.GetDoubleOption(lastUpdateId);
    CString text = options_.GetString(updateTimeId);
    if (text.GetLength() != 6) text = L"235959";
    const int hours = LeadingNumber(text.Left(2));
    const int minutes = LeadingNumber(text.Mid(2, 2));
    const int seconds = LeadingNumber(text.Mid(4, 2));
    const double timeOfDay = (hours * 3600 + minutes * 60 + seconds) / 86400.0;
    double updateTime;
    if (options_.GetLong(zoneId) != 0) {
        updateTime = std::floor(localNow) + timeOfDay;  // today's local date at that time
        if (updateTime > 30000.0 && HasRun()) updateTime -= localMinusMarket_.load();
    } else {
        updateTime = std::floor(marketNow) + timeOfDay;
    }
    return lastUpdate >= updateTime ? updateTime + 1.0 : updateTime;
}

void CMarketTimeService::LogHistoricUpdateTimes() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == kOwnServiceSlot) continue;
        const SourceSlot& s = kSlots[slot];
        nextUpdate_[slot].store(ComputeNextUpdateTime(s.lastUpdateId, s.updateTimeId, s.zoneId));
    }
    auto toLocal = [this](double t) { return (t > 30000.0 && HasRun()) ? t + localMinusMarket_.load() : t; };
    CString line;
    line.Format(L"Historic Update Time set to %s  (local)",
                FormatLongDate(toLocal(nextUpdate_[kIqfeedSlot].load())));
    Log(1003, line);
    line.Format(L"Historic Update Time set to %s (local)",
                FormatLongDate(toLocal(nextUpdate_[kIbSlot].load())));
    Log(1004, line);
}

int CMarketTimeService::CheckHistoricRollover(std::int32_t historicSourceId) {
    const double marketNow = MarketNow();
    const int slot = SlotOfSource(historicSourceId);
    if (slot < 0) return 0;
    const double next = nextUpdate_[slot].load();
    if (marketNow <= next) return 0;
    options_.SetDoubleOption(kSlots[slot].lastUpdateId, next);
    nextUpdate_[slot].store(next + 1.0);
    Log(historicSourceId, L"Historic Rollover Set");
    return 1;
}

bool CMarketTimeService::IsWithinMarketDay() const {
    if (!HasRun()) return true;
    SerialDateParts p;
    if (!SplitSerialDate(LocalNow() - localMinusMarket_.load(), p)) return false;
    return p.hour >= 8 && p.hour <= 17 && p.dayOfWeek >= 1 && p.dayOfWeek <= 5;
}

bool CMarketTimeService::IsMarketDayComplete(double day, std::int32_t historicSourceId) const {
    return jov::historic::IsDayCompleteAt(LocalNow() - localMinusMarket_.load(),
                                          static_cast<std::int32_t>(std::floor(day)), historicSourceId);
}

double CMarketTimeService::LocalToMarketTime(double local) const {
    return (local > 30000.0 && HasRun()) ? local + marketOffsetSpan_.load() : local;
}
