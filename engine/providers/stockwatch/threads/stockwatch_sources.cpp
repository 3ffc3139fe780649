#include "engine/providers/stockwatch/threads/stockwatch_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/stockwatch/threads/data_connection_stockwatch.h"
#include "engine/providers/stockwatch/threads/stockwatch_pass_gate.h"

namespace {

constexpr int kStockwatchUsSource = 1007;
constexpr int kStockwatchCanadianSource = 1008;

// The account's password, without which its history answers nothing.
constexpr std::int32_t kStockwatchPasswordSetting = 104;

}  // namespace

void RegisterStockwatchSources() {
    for (const int source : {kStockwatchUsSource, kStockwatchCanadianSource}) {
        RegisterHistoricConnection(source, &MakeHistoricConnection<CDataConnectionStockWatchHistoric>);
        RegisterHistoricSourceProfile(source, {.gate = [] { return std::make_unique<CStockwatchPassGate>(); },
                                               .inFlightLimit = 1,
                                               .tokenSetting = kStockwatchPasswordSetting,
                                               .wholeMarketDays = true});
    }
}
