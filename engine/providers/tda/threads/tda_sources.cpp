#include "engine/providers/tda/threads/tda_sources.h"

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/providers/tda/tda_historic_traits.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/providers/tda/threads/data_connection_tda.h"
#include "engine/providers/tda/threads/streaming_thread_tda.h"
#include "engine/providers/tda/threads/tda_pass_gate.h"

namespace {

constexpr int kTdaStreamSource = 9;
constexpr int kTdaHistorySource = 1005;

}  // namespace

void RegisterTDASources() {
    SetTdaTokenRenewer(&RenewTdaAccessToken);
    RegisterTDAHistoricTraits();
    RegisterTdaStreamClass();
    RegisterHistoricConnection(kTdaHistorySource, &MakeHistoricConnection<CDataConnectionTDAHistoric>);
    RegisterHistoricSourceProfile(
        kTdaHistorySource, {.gate = [] { return std::make_unique<CTDAPassGate>(); }, .inFlightLimit = 2});
    RegisterBackfillConnection(kTdaStreamSource, &MakeBackfillConnection<CDataConnectionTDAHistoric>);
}
