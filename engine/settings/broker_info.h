#pragma once
// What the historical side reads of a broker connection before it works through it: a token
// wait (above 0 while the broker's token is being renewed), a ready flag (the connection is
// usable) and an in-use flag that the historical side raises the first time it has work, so
// that the broker's updater knows to make the connection ready. The broker clients write the
// first two; until a client runs, the connection is not ready and its history waits.

#include <atomic>

class CBrokerInfoState {
  public:
    virtual ~CBrokerInfoState() = default;
    std::atomic<double> tokenWait{0.0};
    std::atomic<bool> ready{false};
    std::atomic<bool> inUse{false};

    // Asked by the historical side while it has work and the connection is not ready: a broker
    // whose sign-in was stored by an earlier run checks it here (renewing it when due), so
    // that its history does not wait for a quote or account request to do so.
    virtual void CheckStoredSignIn() {}
};

// The E*Trade, Interactive Brokers, Schwab and Tradier account holders derive from this state in
// the brokers layer (engine/brokers and each broker's folder), which installs them in
// the options object at start-up.
