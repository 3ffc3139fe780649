#pragma once
// Option ids of the engine's settings that several of its parts name. The lite store's own ids
// are in common/options/global_options_lite.h.

#include <cstdint>

#include "common/options/global_options_lite.h"

namespace jov::options::ids {

// Where the market time service asks for the time: the servers (a text, host names separated
// by commas), the port and the answer time-out in milliseconds. Settings of this system's own.
inline constexpr std::int32_t kTimeServers = 901;
inline constexpr std::int32_t kTimeServerPort = 902;
inline constexpr std::int32_t kTimeServerTimeout = 903;

}  // namespace jov::options::ids

namespace jov::options::ids {

// Where the providers are reached: base addresses of their REST interfaces. Settings of this
// system's own, so that a provider that moves (or a test's fake server) needs no new build.
inline constexpr std::int32_t kEodhdApiHost = 904;
inline constexpr std::int32_t kFmpApiHost = 905;
inline constexpr std::int32_t kYahooCookieHost = 906;
inline constexpr std::int32_t kYahooQueryHost = 907;

}  // namespace jov::options::ids

namespace jov::options::ids {

// A polling interval in seconds that, when above 0, replaces every real-time source's interval
// setting (minutes, one at the shortest). Not shown to users: it lets tests across processes
// see a provider's price move within seconds.
inline constexpr std::int32_t kPollSecondsForTests = 908;

}  // namespace jov::options::ids
