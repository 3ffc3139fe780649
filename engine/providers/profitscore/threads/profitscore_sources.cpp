#include "engine/providers/profitscore/threads/profitscore_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/profitscore/threads/data_connection_profitscore.h"

namespace {

constexpr int kProfitScoreHistorySource = 1030;

}  // namespace

void RegisterProfitScoreSources() {
    RegisterHistoricConnection(kProfitScoreHistorySource,
                               &MakeHistoricConnection<CDataConnectionProfitScoreHistoric>);
}
