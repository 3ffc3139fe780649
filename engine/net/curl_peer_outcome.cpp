#include "engine/net/curl_peer_outcome.h"

#include "engine/net/connection_backoff.h"

namespace jov::net {

PeerOutcome PeerOutcomeOf(CURL* handle, CURLcode result, std::size_t bodyBytes, bool certificateRefused) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return PeerOutcome::kUnreachable;
        case CURLE_SSL_CONNECT_ERROR:
            return certificateRefused ? PeerOutcome::kReached : PeerOutcome::kUnreachable;
        case CURLE_OPERATION_TIMEDOUT: {
            // Only when no connection was made: a transfer that stalls after it connected is
            // that transfer's trouble, not the peer's.
            curl_off_t connected = 0;
            curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
            return connected == 0 ? PeerOutcome::kUnreachable : PeerOutcome::kReached;
        }
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: {
            // Dropped before any byte of an answer: a peer that takes connections and drops
            // them is as good as down once it does so again.
            long headerBytes = 0;
            curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headerBytes);
            return headerBytes == 0 && bodyBytes == 0 ? PeerOutcome::kDropped : PeerOutcome::kReached;
        }
        default:
            return PeerOutcome::kReached;
    }
}

bool NotePeerOutcome(CConnectionBackoff& peer, PeerOutcome outcome, const CString& reason) {
    if (outcome == PeerOutcome::kReached) {
        peer.Reached();
        NoteUnreachablePeer(nullptr);
        return false;
    }
    const bool down = peer.Unreachable(reason, outcome == PeerOutcome::kUnreachable);
    NoteUnreachablePeer(down ? &peer : nullptr);
    return down;
}

}  // namespace jov::net
