#include "rtd-bridge/bridge_shared_state.h"

std::uint32_t CBridgeCounters::ForSource(int id) const {
    if (id >= 0 && id <= 22) return Get(kFirstLiveRow + id);
    if (id >= 1000 && id <= 1038) return Get(kFirstHistoricRow + id - 1000);
    if (id >= 2000 && id <= 2005) return Get(kFirstFundamentalsRow + id - 2000);
    return 0;
}
