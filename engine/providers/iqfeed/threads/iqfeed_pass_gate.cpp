#include "engine/providers/iqfeed/threads/iqfeed_pass_gate.h"

#include "engine/historic/thread/historic_options.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kOptionIQFeedRunning = 53;
constexpr std::int32_t kOptionStartIQFeed = 111;

}  // namespace

HistoricGate CIQFeedPassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::LongOption(kOptionIQFeedRunning) != 0) return HistoricGate::kOpen;
    if (site.GateHasWork())
        if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionStartIQFeed, 1);
    site.GateLog(L"IQFEED Not Running");
    site.GateAnnouncePendingSymbols();
    return HistoricGate::kClosed;
}
