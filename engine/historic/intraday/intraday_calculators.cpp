#include "engine/historic/intraday/intraday_calculators.h"

#include <mutex>

#include "common/client/request_array.h"
#include "engine/historic/dbmanager/hist_request_params.h"
#include "engine/quotes/quote_settings.h"

namespace {

std::mutex gFactoryLock;
CIntradayCalculatorFactory gFactory;

std::string KeyOf(std::int32_t fieldId, std::int32_t kind, const std::int32_t (&p)[5]) {
    return std::to_string(fieldId) + ":" + std::to_string(kind) + ":" + std::to_string(p[0]) + ":" +
           std::to_string(p[1]) + ":" + std::to_string(p[2]) + ":" + std::to_string(p[3]) + ":" + std::to_string(p[4]);
}

}  // namespace

void SetIntradayCalculatorFactory(CIntradayCalculatorFactory factory) {
    std::lock_guard<std::mutex> guard(gFactoryLock);
    gFactory = std::move(factory);
}

CCalcBase* CIntradayCalculators::FindOrCreate(std::int32_t fieldId, std::int32_t indicatorKind,
                                              const std::int32_t (&parameters)[5], std::int32_t keyKind,
                                              bool& created) {
    created = false;
    const std::string key = std::to_string(keyKind) + "/" + KeyOf(fieldId, indicatorKind, parameters);
    if (auto found = calculators_.find(key); found != calculators_.end()) return found->second.calculator.get();
    std::unique_ptr<CCalcBase> calculator;
    {
        std::lock_guard<std::mutex> guard(gFactoryLock);
        if (gFactory) calculator = gFactory(fieldId, indicatorKind, parameters);
    }
    if (!calculator) return nullptr;
    created = true;
    CCalcBase* made = calculator.get();
    calculators_[key] = Entry{keyKind, std::move(calculator)};
    return made;
}

std::int32_t CIntradayCalculators::CountOfKind(std::int32_t keyKind) const {
    std::int32_t count = 0;
    for (const auto& [key, entry] : calculators_) count += entry.keyKind == keyKind ? 1 : 0;
    return count;
}

void CIntradayCalculators::FeedKind(std::int32_t keyKind, std::int32_t date, double open, double close, double high,
                                    double low, double volume) {
    for (auto& [key, entry] : calculators_)
        if (entry.keyKind == keyKind) entry.calculator->AddBar(open, close, high, low, volume, date);
}

void IntradayRowParameters(const CRequestArray& request, int row, std::int32_t fieldId, std::int32_t& indicatorKind,
                           std::int32_t (&parameters)[5]) {
    const IQuoteSettings* settings = GetQuoteSettings();
    indicatorKind = IndicatorKindOf(settings ? settings->GetFieldCatalog() : nullptr, fieldId);
    std::int32_t cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = request.GetCellInt(row, 3 + i);
    NormaliseParameters(indicatorKind, cells, parameters);
}
