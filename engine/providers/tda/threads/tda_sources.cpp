#include "engine/providers/tda/threads/tda_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/tda/threads/data_connection_tda.h"
#include "engine/providers/tda/threads/streaming_thread_tda.h"

namespace {

constexpr int kTdaStreamSource = 9;
constexpr int kTdaHistorySource = 1005;

}  // namespace

void RegisterTDASources() {
    RegisterTdaStreamClass();
    RegisterHistoricConnection(kTdaHistorySource, &MakeHistoricConnection<CDataConnectionTDAHistoric>);
    RegisterBackfillConnection(kTdaStreamSource, &MakeBackfillConnection<CDataConnectionTDAHistoric>);
}
