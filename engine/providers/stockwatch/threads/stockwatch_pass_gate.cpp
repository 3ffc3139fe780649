#include "engine/providers/stockwatch/threads/stockwatch_pass_gate.h"

#include "engine/historic/thread/historic_options.h"

namespace {

constexpr std::int32_t kOptionStockwatchUser = 103;
constexpr std::int32_t kOptionStockwatchPassword = 104;
constexpr std::int32_t kOptionStockwatchLimitHit = 106;

}  // namespace

HistoricGate CStockwatchPassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::LongOption(kOptionStockwatchLimitHit) != 0) {
        site.GateLog(L"Stockwatch Daily Limit Exceeded - not processed.");
        return HistoricGate::kClosed;
    }
    if (jov::historic::StringOption(kOptionStockwatchUser).IsEmpty()) {
        site.GateLog(L"No Stockwatch User name");
        return HistoricGate::kClosed;
    }
    if (jov::historic::StringOption(kOptionStockwatchPassword).IsEmpty()) {
        site.GateLog(L"No Stockwatch password");
        return HistoricGate::kClosed;
    }
    return HistoricGate::kOpen;
}
