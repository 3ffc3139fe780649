#include "engine/providers/yahoo/yahoo_chart_answer.h"

#include <cmath>

#include "engine/core/json_item.h"
#include "engine/core/number_helpers.h"

double CYahooChartAnswer::DayOfTimestamp(double timestamp) {
    if (timestamp <= 15000) return 0.0;
    double divisor = 1.0;
    if (timestamp > 1.5e18)
        divisor = 1e9;
    else if (timestamp > 1.5e15)
        divisor = 1e6;
    else if (timestamp > 1.5e12)
        divisor = 1e3;
    return timestamp / divisor / 86400.0 + 25569.0;
}

void CYahooChartAnswer::AddTimestamp(double timestamp) {
    auto bar = std::make_unique<CHistoricBar>();
    // A timestamp of no day a date can hold gives a bar of day 0, which the reading skips.
    const std::int32_t day = WholeInt32OrZero(std::floor(DayOfTimestamp(timestamp)));
    bar->dateTime = day;
    bar->day = day;
    bars.push_back(std::move(bar));
}

void CYahooChartAnswer::FillSeries(const CString& name, std::unique_ptr<CJsonItem> array) {
    if (!array) return;
    size_t index = 0;
    for (; array->hasCurrent && index < bars.size(); array->Next(), ++index) {
        bool isNull = false;
        const double value = array->GetDouble(isNull);
        CHistoricBar& bar = *bars[index];
        if (name == L"low") {
            bar.low = value;
        } else if (name == L"open") {
            bar.open = value;
        } else if (name == L"high") {
            bar.high = value;
        } else if (name == L"volume") {
            bar.volume = value;
        } else if (name == L"adjclose") {
            bar.adjustedClose = value;
        } else {
            bar.close = value;
            bar.unadjustedClose = value;
        }
    }
}
