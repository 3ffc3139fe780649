#pragma once
// The local redirect listener's life around the sign-in windows: the first window starts it, every
// open window holds a claim on it, and the last one to close stops it. Starting waits a bounded
// time for the listener to serve and proves its port; stopping waits a bounded time for its
// thread and otherwise leaves it running, as the engine's own stop does.

#include <chrono>

#include "engine/gui/sign_in/sign_in_state.h"

class IPortListener;

namespace jov::sign_in {

// How long the start waits for the listener to serve, and the stop for its thread to end.
struct ListenerWaits {
    std::chrono::milliseconds start{2000};
    std::chrono::milliseconds stop{10000};
};
ListenerWaits GetListenerWaits();
// Tests shorten them; the engine keeps the defaults.
void SetListenerWaits(const ListenerWaits& waits);

// The listener's real-time source id of the broker.
int ListenerSourceOf(SignInBroker broker);

// Makes sure the listener in `slot` (the global document's) runs and claims it for the broker.
// The listener's port; -1 when no port could be used (the new listener is then stopped again).
int ClaimSignInListener(IPortListener*& slot, SignInBroker broker,
                        std::chrono::milliseconds settle = std::chrono::milliseconds(1000));

// Drops the broker's claim; the last claim stops the listener and empties the slot.
void ReleaseSignInListener(IPortListener*& slot, SignInBroker broker);

}  // namespace jov::sign_in
