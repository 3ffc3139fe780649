#include "engine/providers/schwab/threads/schwab_sources.h"

#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/schwab/schwab_historic_traits.h"
#include "engine/providers/schwab/threads/data_connection_schwab.h"
#include "engine/providers/schwab/threads/schwab_thread.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kSchwabStreamSource = 11;
constexpr int kSchwabHistorySource = 1028;

}  // namespace

void RegisterSchwabSources() {
    RegisterSchwabHistoricTraits();
    RegisterSchwabStreamClass();
    RegisterHistoricConnection(kSchwabHistorySource, &MakeHistoricConnection<CDataConnectionSchwabHistoric>);
    RegisterHistoricPassGate(kSchwabHistorySource, [] {
        return std::make_unique<CBrokerPassGate>(&CGlobalOptions::GetSchwabInfo, true);
    });
    RegisterBackfillConnection(kSchwabStreamSource, &MakeBackfillConnection<CDataConnectionSchwabHistoric>);
    RegisterSchwabUpdater();
}
