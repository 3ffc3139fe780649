#include "engine/providers/profitscore/threads/profitscore_sources.h"

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/historic/thread/setting_pass_gate.h"
#include "engine/providers/profitscore/threads/data_connection_profitscore.h"

namespace {

constexpr int kProfitScoreHistorySource = 1030;

// 1 while the connection to ProfitScore has failed.
constexpr std::int32_t kOptionProfitScoreFailed = 43;

}  // namespace

void RegisterProfitScoreSources() {
    RegisterHistoricConnection(kProfitScoreHistorySource,
                               &MakeHistoricConnection<CDataConnectionProfitScoreHistoric>);
    RegisterHistoricSourceProfile(
        kProfitScoreHistorySource,
        {.gate =
             [] { return std::make_unique<CSettingPassGate>(kOptionProfitScoreFailed, 1, L"No Connection"); },
         .inFlightLimit = 5});
}
