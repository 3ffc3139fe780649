#pragma once
// The broker sign-ins an earlier run left in the settings, for the road tests that start an
// engine against a fake broker on 127.0.0.1.

#include <string>

class CGlobalOptions;

namespace jov::test {

// Tradier as quote and history source, signed in for half a day more (access token "AT1",
// refresh token "RT1"), its account data on, its REST and stream hosts at the fakes' addresses.
void StoreTradierSignIn(CGlobalOptions& options, const std::string& apiBase, const std::string& streamBase);

}  // namespace jov::test
