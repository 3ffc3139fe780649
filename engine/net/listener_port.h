#pragma once
// The port of the local OAuth redirect listener: one engine-wide value that starts at the
// first port of the sequence 8601, 8418, 8503, 12301, 22006, only moves forward along it while
// the engine runs, and ends at -1 when no port could be used. The search proves a port by
// asking the running listener the probe query and checking its answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/cstring.h"

class CjovCurlSingle;

namespace jov::net {

const std::vector<std::int32_t>& DefaultListenerPorts();
// The ports of the listener's setting, in the order tried ("8601, 8418, 8503"): commas or
// blanks between them, each from 1 to 65535 and none twice; empty when the text holds anything
// else (or nothing).
std::vector<std::int32_t> ParseListenerPorts(const CString& text);

// The current listener port (-1: none left).
std::int32_t ListenerPort();
// Replaces the sequence (tests use ports of their own) and puts the current port at its start.
void SetListenerPortSequence(std::vector<std::int32_t> ports);
// The current port back to the first of the sequence (the options object does this at start).
void ResetListenerPort();
// The current port to the next of the sequence; -1 after the last (the search's step).
void MoveListenerPortOn();

// The redirect pages of the maker's site that forward to the listener: one page serves the
// first two ports of the sequence, one page each the other three. They are settings (empty by
// default); pages set here stand in for the settings while any of them is set (tests), and
// setting four empty pages gives the settings back.
struct ListenerRedirectPages {
    CString pages[4];
};
void SetListenerRedirectPages(const ListenerRedirectPages& pages);

}  // namespace jov::net

// True when the local listener on the port answers the probe with the probe's answer.
bool ProbeListenerPort(CjovCurlSingle& request, std::int32_t port);

// Makes sure the running listener answers on a port of the sequence, moving along the sequence
// when it does not: each move stops the running listener (stopRunningListener, when given) so
// that the listener thread builds the next one, waits `settle` and probes again. False, with
// the port at -1, when none answered; false at once when the port already is -1.
bool FindFreeListenerPort(const std::function<void()>& stopRunningListener = {},
                          std::chrono::milliseconds settle = std::chrono::milliseconds(1000));

// The percent-encoded address of the redirect page for the current port; empty for -1.
CString GetListenerRedirectUrl();
// The redirect address a sign-in sends, percent-encoded: the redirect page for the current port,
// or without one the listener's own loopback address; empty for -1.
CString ListenerRedirectUri();
