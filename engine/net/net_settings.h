#pragma once
// Settings of the network layer that every request and websocket reads: where the trusted
// roots for TLS come from and how long a transfer may stay silent. Filled once at start-up
// (tests point the CA bundle at their own test CA); read by every thread.

#include <string>

namespace jov::net {

struct NetSettings {
    // PEM file of the certificate authorities that TLS peers are verified against; empty:
    // the system's trusted roots. Verification itself is never switched off.
    std::string caBundleFile;
    // A connection that is not established within this time fails.
    long connectTimeoutSeconds = 30;
    // A transfer that receives no byte for this long fails, so that a silent server cannot
    // hold a thread for ever.
    long lowSpeedTimeSeconds = 120;
};

NetSettings GetNetSettings();
void SetNetSettings(const NetSettings& settings);

// libcurl's process-wide set-up and clean-up; the engine calls them once at start-up and exit,
// before any request exists and after the last one is gone.
void InitNetworkLayer();
void CleanupNetworkLayer();

}  // namespace jov::net
