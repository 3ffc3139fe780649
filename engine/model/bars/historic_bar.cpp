#include "engine/model/bars/historic_bar.h"

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"
#include "engine/model/bars/historic_settings.h"

namespace {

constexpr std::int32_t kYahoo = 1001;

double ZeroIfNaN(double x) { return std::isnan(x) ? 0.0 : x; }

// 0 Sunday .. 6 Saturday; day 0 (30 December 1899) was a Saturday.
int WeekdayOf(std::int32_t day) { return ((day + 6) % 7 + 7) % 7; }

}  // namespace

bool IsWeeklyKind(std::int32_t kind) { return kind == 2 || kind == L'W'; }
bool IsMonthlyKind(std::int32_t kind) { return kind == 3 || kind == L'M'; }
bool IsDailyKind(std::int32_t kind) { return kind == 1 || kind == L'D'; }
bool IsIntradayKind(std::int32_t kind) { return kind == 7 || kind == 8 || kind == L'I'; }

void CHistoricBar::Set(double dateTimeValue, double openValue, double highValue, double lowValue,
                       double closeValue, double volumeValue, std::int32_t countValue, double extra) {
    *this = CHistoricBar();
    dateTime = dateTimeValue;
    // A time no day number can hold (outside data) gives day 0, which no reading takes as a date.
    day = WholeInt32OrZero(std::trunc(dateTimeValue));
    open = openValue;
    high = highValue;
    low = lowValue;
    close = closeValue;
    volume = ZeroIfNaN(volumeValue);
    intervalVolume = volume;
    count = countValue;
    adjustedOpen = ZeroIfNaN(extra);
    builtFromValues = true;
}

void CHistoricBar::AlignDateToPeriod(std::int32_t kind) {
    if (IsWeeklyKind(kind)) day = MondayOfWeek(day);
    if (IsMonthlyKind(kind)) day = FirstDayOfMonth(day);
}

void CHistoricBar::NormalizePeriodDate(std::int32_t kind, bool& weekend) {
    if (IsWeeklyKind(kind)) {
        const int weekday = WeekdayOf(day);
        day = weekday == 0 ? day + 1 : MondayOfWeek(day);
        return;
    }
    if (IsMonthlyKind(kind)) {
        if (FirstDayOfMonth(day + 1) == day + 1) {
            day = day + 1;
        } else {
            day = FirstDayOfMonth(day);
        }
        return;
    }
    const int weekday = WeekdayOf(day);
    if (weekday == 0 || weekday == 6) weekend = true;
}

bool CHistoricBar::IsWeekendDaily(std::int32_t kind) const {
    if (!IsDailyKind(kind)) return false;
    const int weekday = WeekdayOf(day);
    return weekday == 0 || weekday == 6;
}

void PrepareBarForStore(CHistoricBar& bar, std::int32_t sourceId) {
    if (sourceId != kYahoo) return;
    using namespace jov::historic;
    if (HistoricLongSetting(setting::kYahooAdjustClose) == 1) bar.close = bar.adjustedClose;
    if (HistoricLongSetting(setting::kYahooAdjustOhl) == 1 && bar.adjustedClose != bar.unadjustedClose) {
        const double shift = bar.adjustedClose - bar.unadjustedClose;
        bar.high += shift;
        bar.low += shift;
        bar.open += shift;
    }
}
