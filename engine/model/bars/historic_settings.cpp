#include "engine/model/bars/historic_settings.h"

#include <atomic>
#include <cmath>

#include "engine/core/date_helpers.h"

namespace jov::historic {

namespace {
std::atomic<const IHistoricSettings*> g_settings{nullptr};

bool IsLocalDatabaseSource(std::int32_t sourceId) {
    return IsPremiumDataSource(sourceId) || IsNorgateSource(sourceId);
}
}  // namespace

void SetHistoricSettings(const IHistoricSettings* settings) { g_settings.store(settings); }

std::int32_t HistoricLongSetting(std::int32_t id) {
    const IHistoricSettings* settings = g_settings.load();
    return settings ? settings->GetLongSetting(id) : 0;
}

std::int32_t RequiredHistory(std::int32_t fieldId, wchar_t period, std::int32_t start, std::int32_t p0,
                             std::int32_t p1, std::int32_t p2, std::int32_t p3) {
    const IHistoricSettings* settings = g_settings.load();
    return settings ? settings->GetRequiredHistory(fieldId, period, start, p0, p1, p2, p3) : start;
}

double ExchangeTimeFromUtc(double utc) {
    const IHistoricSettings* settings = g_settings.load();
    return settings ? settings->UtcToExchangeTime(utc) : utc;
}

bool IsNorgateSource(std::int32_t sourceId) {
    return (sourceId >= 1015 && sourceId <= 1024) || (sourceId >= 1033 && sourceId <= 1036);
}

bool IsPremiumDataSource(std::int32_t sourceId) { return sourceId >= 1009 && sourceId <= 1013; }

double LocalNow() { return GetLocalNow(); }

std::int32_t TodayDayNumber() { return static_cast<std::int32_t>(std::floor(GetLocalNow())); }

double ExchangeTimeOfLocal(double localTime) {
    const IHistoricSettings* settings = g_settings.load();
    return localTime - (settings ? settings->LocalMinusExchange() : 0.0);
}

double ExchangeNow() { return ExchangeTimeOfLocal(GetLocalNow()); }

bool IsDayComplete(std::int32_t day, std::int32_t sourceId) {
    return IsDayCompleteAt(ExchangeNow(), day, sourceId);
}

bool IsDayCompleteAt(double exchangeNow, std::int32_t day, std::int32_t sourceId) {
    const auto today = static_cast<std::int32_t>(std::floor(exchangeNow));
    if (day < today) return true;
    if (day > today) return false;
    // Whole minutes since midnight of the time to the nearest second, as the exchange clock's
    // text reads it: the serial date's binary fraction and the rounding of the market offsets
    // stay far below a second.
    const auto minutes = static_cast<int>(std::llround((exchangeNow - today) * 86400.0) / 60);
    if (minutes >= 16 * 60 + 30) return true;
    return minutes < 16 * 60 && IsLocalDatabaseSource(sourceId);
}

}  // namespace jov::historic
