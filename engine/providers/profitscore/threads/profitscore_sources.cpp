#include "engine/providers/profitscore/threads/profitscore_sources.h"

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/profitscore/threads/data_connection_profitscore.h"
#include "engine/providers/profitscore/threads/profitscore_pass_gate.h"

namespace {

constexpr int kProfitScoreHistorySource = 1030;

}  // namespace

void RegisterProfitScoreSources() {
    RegisterHistoricConnection(kProfitScoreHistorySource,
                               &MakeHistoricConnection<CDataConnectionProfitScoreHistoric>);
    RegisterHistoricSourceProfile(
        kProfitScoreHistorySource,
        {.gate = [] { return std::make_unique<CProfitScorePassGate>(); }, .inFlightLimit = 5});
}
