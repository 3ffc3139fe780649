#pragma once
// The broker sign-ins an earlier run left in the settings, for the road tests that start an
// engine against a fake broker on 127.0.0.1.

#include <cstdint>
#include <string>
#include <vector>

class CGlobalOptions;

namespace jov::test {

// Tradier as quote and history source, signed in for half a day more (access token "AT1",
// refresh token "RT1"), its account data on, its REST and stream hosts at the fakes' addresses.
void StoreTradierSignIn(CGlobalOptions& options, const std::string& apiBase, const std::string& streamBase);

// Schwab with a refresh token valid until tomorrow and an access token whose validity was not
// stored (so the engine refreshes it first), its API host at the fake's address.
void StoreSchwabSignIn(CGlobalOptions& options, const std::string& apiBase);

// Ports for the sign-ins' redirect listener that no other engine on the machine uses: five ports
// of 127.0.0.1, free now, outside the engine's own sequence. Another engine's listener on a port
// of that sequence answers the probe as this engine's own would, and would take its redirect.
std::vector<std::int32_t> OwnListenerPorts();
// The listener's ports as the engine reads them at start.
void StoreListenerPorts(CGlobalOptions& options, const std::vector<std::int32_t>& ports);

}  // namespace jov::test
