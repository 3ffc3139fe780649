#pragma once
// The gate of a source that works through a broker's connection: it waits until the connection
// is ready, raising the broker's in-use flag so that the broker's updater makes it ready, and
// checking a sign-in stored by an earlier run.

#include "engine/historic/thread/historic_pass_gate.h"

class CBrokerInfoState;
class CGlobalOptions;

class CBrokerPassGate : public CHistoricPassGate {
  public:
    // The options' holder of the broker's connection state. A broker that renews its token
    // itself (tokenWaitCloses) is asked nothing while it does, and its retrievals start only
    // over a ready connection.
    using BrokerHolder = CBrokerInfoState& (CGlobalOptions::*)();
    CBrokerPassGate(BrokerHolder holder, bool tokenWaitCloses)
        : holder_(holder), tokenWaitCloses_(tokenWaitCloses) {}

    HistoricGate Decide(CHistoricGateSite& site) override;
    bool WorkMayStart() override;

  private:
    // The broker's connection state; null while the engine has no options.
    CBrokerInfoState* Broker() const;

    BrokerHolder holder_;
    bool tokenWaitCloses_;
};
