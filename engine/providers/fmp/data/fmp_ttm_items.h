#pragma once
// FMP's one-element answers about a symbol's present state: the price-target summary, the key
// metrics over the trailing twelve months and the ratios over the trailing twelve months. They
// go into the symbol's HistStats row (CVDBRecHistStats::FillFromFMP...).

#include <cstddef>
#include <memory>

#include "engine/fundamentals/eodhd_answer_fields.h"

class CFMPDData_PriceTargetSummary : public CEODHDEntry {
  public:
    enum Field : size_t {
        kSymbol,
        kLastMonth,
        kLastMonthAvgPriceTarget,
        kLastQuarter,
        kLastQuarterAvgPriceTarget,
        kLastYear,
        kLastYearAvgPriceTarget,
        kAllTime,
        kAllTimeAvgPriceTarget,
        kPublishers,
    };
    explicit CFMPDData_PriceTargetSummary(std::unique_ptr<CJsonItem> item);
};

// symbol, date, then the 57 key metrics of the period tables in their order (each key the period
// name with "TTM" appended; the research-and-development ratio as
// "researchAndDevelopementToRevenueTTM"), then dividendYieldPercentageTTM, dividendPerShareTTM
// and debtToMarketCapTTM.
class CFMPDData_KeyMetricsTTM : public CEODHDEntry {
  public:
    static constexpr size_t kFirstValue = 2;
    static constexpr size_t kStoredValues = 57;
    explicit CFMPDData_KeyMetricsTTM(std::unique_ptr<CJsonItem> item);
};

// symbol, date, then the 54 ratios of the period tables in their order, each key the period name
// with "TTM" appended.
class CFMPDData_RatiosTTM : public CEODHDEntry {
  public:
    static constexpr size_t kFirstValue = 2;
    static constexpr size_t kStoredValues = 54;
    explicit CFMPDData_RatiosTTM(std::unique_ptr<CJsonItem> item);
};
