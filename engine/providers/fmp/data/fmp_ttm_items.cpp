#include "engine/providers/fmp/data/fmp_ttm_items.h"

#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "engine/providers/fmp/data/fmp_period_layouts.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;

const CEODHDKey kPriceTargetKeys[] = {{L"symbol", T},
                                      {L"lastMonth", D},
                                      {L"lastMonthAvgPriceTarget", D},
                                      {L"lastQuarter", D},
                                      {L"lastQuarterAvgPriceTarget", D},
                                      {L"lastYear", D},
                                      {L"lastYearAvgPriceTarget", D},
                                      {L"allTime", D},
                                      {L"allTimeAvgPriceTarget", D},
                                      {L"publishers", T}};

// The keys of a TTM answer: symbol, date, then the period layout's numbers under their TTM
// names, then any further TTM numbers. Built once; the names live as long as the process.
class CTTMKeys {
  public:
    CTTMKeys(const CEODHDLayout& layout, const wchar_t* renamedFrom, const wchar_t* renamedTo,
             std::initializer_list<const wchar_t*> extras) {
        keys_.push_back({L"symbol", T});
        keys_.push_back({L"date", T});
        for (const CEODHDColumn& column : layout.columns) {
            if (column.fmp.kind != CEODHDColumnSource::kValue || column.type == CVDBFieldNew::kText) continue;
            const bool renamed = renamedFrom && std::wcscmp(column.fmp.key, renamedFrom) == 0;
            Add(renamed ? std::wstring(renamedTo) : std::wstring(column.fmp.key) + L"TTM");
        }
        for (const wchar_t* extra : extras) Add(extra);
    }
    std::span<const CEODHDKey> Keys() const { return keys_; }

  private:
    void Add(std::wstring name) {
        names_.push_back(std::move(name));
        keys_.push_back({names_.back().c_str(), D});
    }
    std::deque<std::wstring> names_;  // a deque keeps each name where it is as more are added
    std::vector<CEODHDKey> keys_;
};

std::span<const CEODHDKey> KeyMetricsTTMKeys() {
    static const CTTMKeys keys(
        fmp_layouts::kKeyMetrics, L"researchAndDdevelopementToRevenue",
        L"researchAndDevelopementToRevenueTTM",
        {L"dividendYieldPercentageTTM", L"dividendPerShareTTM", L"debtToMarketCapTTM"});
    return keys.Keys();
}

std::span<const CEODHDKey> RatiosTTMKeys() {
    static const CTTMKeys keys(fmp_layouts::kRatios, nullptr, nullptr, {});
    return keys.Keys();
}

}  // namespace

CFMPDData_PriceTargetSummary::CFMPDData_PriceTargetSummary(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kPriceTargetKeys) {}

CFMPDData_KeyMetricsTTM::CFMPDData_KeyMetricsTTM(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), KeyMetricsTTMKeys()) {}

CFMPDData_RatiosTTM::CFMPDData_RatiosTTM(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), RatiosTTMKeys()) {}
