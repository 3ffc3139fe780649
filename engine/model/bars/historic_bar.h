#pragma once
// One bar (or one tick) as a parser or a provider client produced it. Dates are serial days
// (day 25569 is 1 January 1970); `day` is the whole day the bar counts for, which a period
// alignment may move away from the date-time.

#include <cstdint>

#include "platform/win/cstring.h"

class CHistoricBar {
  public:
    // Fills a bar from values: both volume fields get the volume, the adjusted open the extra
    // value (the average price of Interactive Brokers bars); NaN volumes and extras become 0.
    void Set(double dateTimeValue, double openValue, double highValue, double lowValue, double closeValue,
             double volumeValue, std::int32_t countValue, double extra);

    // Weekly kinds: back to the Monday; monthly kinds: back to the first of the month.
    void AlignDateToPeriod(std::int32_t kind);
    // For providers that date weekly and monthly bars at the period's edge: a Sunday moves on to
    // its Monday, a month's last day on to the next first; daily kinds only report weekends.
    void NormalizePeriodDate(std::int32_t kind, bool& weekend);
    bool IsWeekendDaily(std::int32_t kind) const;

    wchar_t code = 0;
    bool incomplete = false;
    bool builtFromValues = false;
    double dateTime = 0.0;
    std::int32_t day = 0;
    double high = 0.0;
    double low = 0.0;
    double open = 0.0;
    double close = 0.0;
    double volume = 0.0;
    double intervalVolume = 0.0;
    std::int32_t count = 0;
    double adjustedClose = 0.0;
    double adjustedHigh = 0.0;
    double adjustedLow = 0.0;
    std::int32_t lastSize = 0;
    std::int32_t tickId = 0;
    std::int32_t periodVolume = 0;
    double adjustedOpen = 0.0;
    double unadjustedClose = 0.0;
    double adjustedVolume = 0.0;
    double yield = 0.0;
    std::int32_t tradeMarketCenter = 0;
    CString tradeConditions;
    double dividend = 0.0;
    double splitFactor = 0.0;
    std::int32_t tradeAggressor = 0;
    std::int32_t dayCode = 0;
    std::int32_t gmtOffset = 0;
    double vwap = 0.0;
    CString symbol;
    // The provider's prices are plain even where adjusted prices are asked for.
    bool plainPrices = false;
};

// The bar as the store writes it: Yahoo bars take the adjusted close, and the adjustment of the
// close moves high, low and open, when the settings ask for it.
void PrepareBarForStore(CHistoricBar& bar, std::int32_t sourceId);

// Kind tests: the numeric and the letter form of a retrieval kind mean the same.
bool IsWeeklyKind(std::int32_t kind);
bool IsMonthlyKind(std::int32_t kind);
bool IsDailyKind(std::int32_t kind);
bool IsIntradayKind(std::int32_t kind);
