#include "engine/historic/intraday/intraday_calculators.h"

#include <mutex>

#include "common/client/request_array.h"
#include "engine/historic/dbmanager/hist_request_params.h"
#include "engine/indicators/intraday_calc_factory.h"
#include "engine/quotes/quote_settings.h"

namespace {

std::mutex gFactoryLock;
CIntradayCalculatorFactory gFactory;

}  // namespace

void SetIntradayCalculatorFactory(CIntradayCalculatorFactory factory) {
    std::lock_guard<std::mutex> guard(gFactoryLock);
    gFactory = std::move(factory);
}

CCalcBase* CIntradayCalculators::FindOrCreate(std::int32_t fieldId, std::int32_t indicatorKind,
                                              const std::int32_t (&parameters)[5], std::int32_t keyKind,
                                              bool& created) {
    created = false;
    const CCalcParamBlock block{parameters[0], parameters[1], parameters[2],
                                parameters[3], parameters[4], -1};
    const std::string key = MakeIntradayCalcKey(keyKind, indicatorKind, block);
    if (auto found = calculators_.find(key); found != calculators_.end())
        return found->second.calculator.get();
    if (calculators_.empty()) calculators_.reserve(1201);
    std::unique_ptr<CCalcBase> calculator;
    {
        std::lock_guard<std::mutex> guard(gFactoryLock);
        calculator = gFactory ? gFactory(fieldId, indicatorKind, parameters)
                              : CreateIntradayCalculator(indicatorKind, block, storedBars_);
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

void CIntradayCalculators::FeedKind(std::int32_t keyKind, std::int32_t date, double open, double close,
                                    double high, double low, double volume) {
    for (auto& [key, entry] : calculators_)
        if (entry.keyKind == keyKind) entry.calculator->AddBar(open, close, high, low, volume, date);
}

void IntradayRowParameters(const CRequestArray& request, int row, std::int32_t fieldId,
                           std::int32_t& indicatorKind, std::int32_t (&parameters)[5]) {
    const IQuoteSettings* settings = GetQuoteSettings();
    indicatorKind = IndicatorKindOf(settings ? settings->GetFieldCatalog() : nullptr, fieldId);
    std::int32_t cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = request.GetCellInt(row, 3 + i);
    NormaliseParameters(indicatorKind, cells, parameters);
}
