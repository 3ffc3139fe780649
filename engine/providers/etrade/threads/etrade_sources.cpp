#include "engine/providers/etrade/threads/etrade_sources.h"

#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/etrade/threads/data_connection_etrade.h"
#include "engine/providers/etrade/threads/streaming_thread_etrade.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kETradeHistorySource = 1027;

}  // namespace

void RegisterETradeSources() {
    RegisterETradeStreamClass();
    RegisterHistoricConnection(kETradeHistorySource, &MakeHistoricConnection<CDataConnectionETrade>);
    RegisterHistoricPassGate(kETradeHistorySource, [] {
        return std::make_unique<CBrokerPassGate>(&CGlobalOptions::GetETradeInfo, false);
    });
}
