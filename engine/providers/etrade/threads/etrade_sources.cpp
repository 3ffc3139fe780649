#include "engine/providers/etrade/threads/etrade_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/etrade/threads/data_connection_etrade.h"
#include "engine/providers/etrade/threads/streaming_thread_etrade.h"

namespace {

constexpr int kETradeHistorySource = 1027;

}  // namespace

void RegisterETradeSources() {
    RegisterETradeStreamClass();
    RegisterHistoricConnection(kETradeHistorySource, &MakeHistoricConnection<CDataConnectionETrade>);
}
