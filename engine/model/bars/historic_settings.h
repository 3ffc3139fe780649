#pragma once
// The settings and the exchange clock that the historic database and the retrieval types read.
// The options object lives above them, so it installs itself here at start-up; until it does,
// every switch reads as off and exchange time is local time.

#include <cstdint>

namespace jov::historic {

// Ids of the long settings read by the historic database and the bar set.
namespace setting {
inline constexpr std::int32_t kUseDayDefault = 7;            // HQUSEDAYDEFAULT
inline constexpr std::int32_t kUseWeekDefault = 8;           // HQUSEWEEKDEFAULT
inline constexpr std::int32_t kUseMonthDefault = 9;          // HQUSEMONTHDEFAULT
inline constexpr std::int32_t kDaysDefault = 10;             // HQDAYSDEFAULT
inline constexpr std::int32_t kWeeksDefault = 11;            // HQWEEKSDEFAULT
inline constexpr std::int32_t kMonthsDefault = 12;           // HQMONTHSDEFAULT
inline constexpr std::int32_t kForceRecalc = 34;             // HQFORCERECALC
inline constexpr std::int32_t kYahooAdjustClose = 200;       // YAHOOADJUSTCLOSE2017
inline constexpr std::int32_t kYahooAdjustOhl = 201;         // YAHOOADJUSTOHL2017
inline constexpr std::int32_t kTiingoHistAdjusted = 206;     // TIINGOHISTADJUSTED
inline constexpr std::int32_t kYahooIgnoreZeroVolume = 244;  // YAHOOIGNOREZEROVOLUMEDATES
}  // namespace setting

class IHistoricSettings {
  public:
    virtual ~IHistoricSettings() = default;
    // The long setting of that id; -1 for an id without one.
    virtual std::int32_t GetLongSetting(std::int32_t id) const = 0;
    // Local now minus exchange now, in days.
    virtual double LocalMinusExchange() const = 0;
    // A UTC date-time as exchange time, by the exchange's zone and daylight-saving rules.
    // Settings that know no zone leave it as it is.
    virtual double UtcToExchangeTime(double utc) const { return utc; }
    // The date (or, negative, the depth in bars) that a field's indicator needs loaded to answer
    // for `start` with its parameters.
    virtual std::int32_t GetRequiredHistory(std::int32_t fieldId, wchar_t period, std::int32_t start,
                                            std::int32_t p0, std::int32_t p1, std::int32_t p2,
                                            std::int32_t p3) const = 0;
};

// Installs the settings (null uninstalls); the caller keeps them alive while installed.
void SetHistoricSettings(const IHistoricSettings* settings);

// The long setting through the installed settings; 0 when none are installed.
std::int32_t HistoricLongSetting(std::int32_t id);

// The history a field needs through the installed settings; `start` itself when none are
// installed.
std::int32_t RequiredHistory(std::int32_t fieldId, wchar_t period, std::int32_t start, std::int32_t p0,
                             std::int32_t p1, std::int32_t p2, std::int32_t p3);

// A UTC date-time as exchange time through the installed settings; unchanged when none are
// installed.
double ExchangeTimeFromUtc(double utc);

// True when the whole-day number `day` already has its final daily bar for the source: earlier
// days have, later days have not; today has from 16:30 exchange time on, and for the sources
// served from local databases (1009 to 1013, 1015 to 1024, 1033 to 1036) also before 16:00.
// IsDayComplete reads the exchange clock; IsDayCompleteAt takes exchange now (a serial
// date-time) from a caller that keeps its own, so that both ask the one rule.
bool IsDayComplete(std::int32_t day, std::int32_t sourceId);
bool IsDayCompleteAt(double exchangeNow, std::int32_t day, std::int32_t sourceId);

// The sources whose history comes from a local Norgate database, and from PremiumData's local
// MetaStock folders.
bool IsNorgateSource(std::int32_t sourceId);
bool IsPremiumDataSource(std::int32_t sourceId);

// Whole local day number of today, and local now (platform clock).
std::int32_t TodayDayNumber();
double LocalNow();
// A local date-time on the exchange's clock: less the exchange's offset from local time.
double ExchangeTimeOfLocal(double localTime);
// Exchange now: local now on the exchange's clock.
double ExchangeNow();

}  // namespace jov::historic
