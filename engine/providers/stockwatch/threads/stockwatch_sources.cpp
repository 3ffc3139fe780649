#include "engine/providers/stockwatch/threads/stockwatch_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/stockwatch/threads/data_connection_stockwatch.h"

namespace {

constexpr int kStockwatchUsSource = 1007;
constexpr int kStockwatchCanadianSource = 1008;

}  // namespace

void RegisterStockwatchSources() {
    RegisterHistoricConnection(kStockwatchUsSource,
                               &MakeHistoricConnection<CDataConnectionStockWatchHistoric>);
    RegisterHistoricConnection(kStockwatchCanadianSource,
                               &MakeHistoricConnection<CDataConnectionStockWatchHistoric>);
}
