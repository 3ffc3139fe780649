#pragma once
// What a finished libcurl transfer tells of its peer, for the peer's back-off: it answered, it
// could not be reached (refused, not resolved, no connection within the time, a handshake cut
// off), or it took the connection and dropped it before any byte of an answer.

#include <curl/curl.h>

#include "platform/win/cstring.h"

namespace jov::net {

class CConnectionBackoff;

enum class PeerOutcome { kReached, kUnreachable, kDropped };

// `bodyBytes`: bytes of the answer's body that arrived; `certificateRefused`: the failure is a
// refused peer certificate (a peer that answered, and is reported as such).
PeerOutcome PeerOutcomeOf(CURL* handle, CURLcode result, std::size_t bodyBytes, bool certificateRefused);

// Tells the peer's back-off and this thread's note; true when the peer counts as down now (a
// first drop does not yet).
bool NotePeerOutcome(CConnectionBackoff& peer, PeerOutcome outcome, const CString& reason);

}  // namespace jov::net
