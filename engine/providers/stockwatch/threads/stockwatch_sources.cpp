#include "engine/providers/stockwatch/threads/stockwatch_sources.h"

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_pass_gate.h"
#include "engine/providers/stockwatch/threads/data_connection_stockwatch.h"
#include "engine/providers/stockwatch/threads/stockwatch_pass_gate.h"

namespace {

constexpr int kStockwatchUsSource = 1007;
constexpr int kStockwatchCanadianSource = 1008;

}  // namespace

void RegisterStockwatchSources() {
    for (const int source : {kStockwatchUsSource, kStockwatchCanadianSource}) {
        RegisterHistoricConnection(source, &MakeHistoricConnection<CDataConnectionStockWatchHistoric>);
        RegisterHistoricPassGate(source, [] { return std::make_unique<CStockwatchPassGate>(); });
    }
}
