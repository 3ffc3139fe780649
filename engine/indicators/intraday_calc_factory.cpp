#include "engine/indicators/intraday_calc_factory.h"

#include <charconv>

#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_statistics.h"

namespace {
constexpr std::int32_t kSqnKind = 16;
constexpr std::int32_t kLastKind = 52;
constexpr char kSeparator = '!';
}  // namespace

std::string MakeIntradayCalcKey(std::int32_t series, std::int32_t kind, const CCalcParamBlock& block) {
    std::string key;
    key.reserve(40);
    for (const std::int32_t part : {series, kind, block.p0, block.p1, block.p2, block.p3, block.p4}) {
        if (!key.empty()) key += kSeparator;
        key += std::to_string(part);
    }
    return key;
}

std::optional<IntradayCalcKey> ParseIntradayCalcKey(const std::string& key) {
    std::int32_t parts[7];
    const char* at = key.data();
    const char* const end = key.data() + key.size();
    for (int i = 0; i < 7; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || (i < 6 && (next == end || *next != kSeparator)) ||
            (i == 6 && next != end))
            return std::nullopt;
        at = next + 1;
    }
    return IntradayCalcKey{parts[0], parts[1],
                           CCalcParamBlock{parts[2], parts[3], parts[4], parts[5], parts[6], -1}};
}

std::unique_ptr<CCalcBase> CreateIntradayCalculator(std::int32_t kind, const CCalcParamBlock& block,
                                                    bool storedBars) {
    if (kind < 1 || kind > kLastKind || kind == kSqnKind) return nullptr;
    std::unique_ptr<CCalcBase> calculator = MakeCalculatorOfKind(kind, block);
    if (!calculator) return nullptr;
    if (storedBars) calculator->SetIntradayKeys();
    return calculator;
}
