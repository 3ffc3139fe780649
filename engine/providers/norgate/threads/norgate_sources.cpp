#include "engine/providers/norgate/threads/norgate_sources.h"

#include <cstdint>
#include <memory>

#include "common/settings/global_options_lite.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/norgate/norgate_historic_traits.h"
#include "engine/providers/norgate/threads/data_connection_norgate.h"
#include "engine/providers/norgate/threads/norgate_pass_gate.h"
#include "engine/providers/norgate/threads/norgate_thread.h"

namespace {

// One historical source per Norgate database: the first ten and the four added later.
constexpr std::int32_t kNorgateHistorySources[] = {1015, 1016, 1017, 1018, 1019, 1020, 1021,
                                                   1022, 1023, 1024, 1033, 1034, 1035, 1036};

}  // namespace

void RegisterNorgateSources() {
    RegisterNorgateHistoricTraits();
    for (std::int32_t sourceId : kNorgateHistorySources) {
        RegisterHistoricConnection(sourceId, &MakeHistoricConnection<CDataConnectionPDU1>);
        // Norgate's history is read only while Norgate's program is found installed.
        RegisterHistoricSourceProfile(sourceId, {.gate = [] { return std::make_unique<CNorgatePassGate>(); },
                                                 .inFlightLimit = 6,
                                                 .switchSetting = jov::options::ids::kNorgateInstalled,
                                                 .hasRolloverTime = true});
    }
    RegisterNorgateUpdater();
}
