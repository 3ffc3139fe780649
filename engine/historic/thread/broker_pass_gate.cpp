#include "engine/historic/thread/broker_pass_gate.h"

#include "engine/settings/broker_info.h"
#include "engine/settings/global_options.h"

CBrokerInfoState* CBrokerPassGate::Broker() const {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? &(options->*holder_)() : nullptr;
}

HistoricGate CBrokerPassGate::Decide(CHistoricGateSite& site) {
    CBrokerInfoState* broker = Broker();
    if (!broker) return HistoricGate::kClosed;
    // While the broker's token is renewed nothing is asked of it, and nothing is said.
    if (tokenWaitCloses_ && broker->tokenWait.load() > 0) return HistoricGate::kClosed;
    if (site.GateHasWork()) {
        broker->inUse.store(true);  // the broker's updater makes the connection ready
        if (!broker->ready.load()) broker->CheckStoredSignIn();
        if (!broker->ready.load()) return HistoricGate::kClosed;
    }
    return HistoricGate::kOpenAfterNotice;
}

bool CBrokerPassGate::WorkMayStart() {
    if (!tokenWaitCloses_) return true;
    CBrokerInfoState* broker = Broker();
    if (!broker) return true;
    broker->inUse.store(true);
    return broker->ready.load();
}
