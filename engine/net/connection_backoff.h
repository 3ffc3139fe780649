#pragma once
// CConnectionBackoff: how often one outside peer (a provider's server, the local client program
// of a feed, the trading workstation) is tried while it cannot be reached. Every connection to
// that peer, whichever thread or symbol makes it, shares the one object, so a peer that is down
// is tried once per pause for the whole engine: the pause starts at one second, doubles with
// every further failed try (with a little jitter, so that peers that went down together are not
// tried in step) up to a ceiling, and a try that reaches the peer ends it.
//
// The status logs hear of an outage once and of its end once: the first caller that reports a
// failure to its log writes the "cannot be reached" line there, and when the peer answers again
// every log that was told gets the "reached again" line. The tries in between write nothing.
//
// Thread-safe; objects live for the whole process (the registry hands out references).

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::net {

// The pauses of a kind of peer, in seconds.
struct BackoffProfile {
    double firstSeconds;
    double ceilingSeconds;
};
// A provider's server on the internet: tried again after 1 s, 2 s, 4 s ... up to 5 minutes.
inline constexpr BackoffProfile kRemotePeerProfile{1.0, 300.0};
// A program on this machine (the feed's client, the workstation): connecting costs nothing and
// the user who starts it expects data soon, so the pause stops growing at 15 s.
inline constexpr BackoffProfile kLocalPeerProfile{1.0, 15.0};

class CConnectionBackoff {
  public:
    // The display name of the peer is also its key in the registry ("http://host:port").
    CConnectionBackoff(std::string peer, BackoffProfile profile);
    CConnectionBackoff(const CConnectionBackoff&) = delete;
    CConnectionBackoff& operator=(const CConnectionBackoff&) = delete;

    // Claims a try: always true while the peer is not known to be down; while it is down, true
    // for one caller once the pause after the last failure has passed (that try is the probe;
    // every other caller is refused until it ends or a minute has passed).
    bool BeginTry();
    // Whether BeginTry would grant a try now (claims nothing): the gates of the passes, which
    // then start no work that could only fail.
    bool MayTry() const;
    // A try reached the peer: the outage, if any, ends, and the logs told of it hear so.
    void Reached();
    // A try could not reach the peer (the reason is the transport's error text). Counts one
    // failure per probe; the failures of tries that were already under way when the peer went
    // down do not lengthen the pause. A connection the peer took and dropped before answering
    // is not `certain`: one such drop may be a passing fault, two in a row (with no answer
    // between them) mean the peer is down. Answers whether the peer is down now.
    bool Unreachable(const CString& reason, bool certain = true);
    // Writes the outage line to the status log once per outage (nothing while the peer is up or
    // for kNoLog).
    static constexpr int kNoLog = -1;
    void TellLog(int logId);

    bool IsDown() const;
    // Seconds since the first failure of the current outage; 0 while the peer is up.
    double SecondsDown() const;
    // Seconds until the next try may start; 0 when it may start now.
    double SecondsUntilNextTry() const;
    // Failed probes of the current outage (the first failure counts as one).
    int FailureCount() const;
    const std::string& Peer() const { return peer_; }
    // The profile in effect, after the test scale (JOV_TEST_BACKOFF_SCALE) is applied.
    BackoffProfile Profile() const { return profile_; }

    // The pause after `failures` failed probes, before jitter: first x 2^(failures-1), at most
    // the ceiling.
    static double BasePauseSeconds(const BackoffProfile& profile, int failures);

    // Every log's outage line and the line of the end of an outage.
    CString DownLine() const;
    CString BackLine() const;

  private:
    double PauseAfterFailure();

    const std::string peer_;
    const BackoffProfile profile_;
    mutable std::mutex lock_;
    bool down_ = false;
    bool probing_ = false;
    int failures_ = 0;
    int drops_ = 0;  // connections dropped in a row while the peer is up
    double downSince_ = 0;
    double nextTry_ = 0;
    double probeStarted_ = 0;
    CString reason_;
    std::vector<int> toldLogs_;
    std::minstd_rand jitter_;
};

// The one back-off object of a peer, made with the profile on first use (a later call with
// another profile gets the object as first made). Never freed.
CConnectionBackoff& ConnectionBackoffOf(const std::string& peer, BackoffProfile profile = kRemotePeerProfile);

// The peer of a URL for the registry: "scheme://host:port" in lower case, the port filled in
// from the scheme when the URL names none, or `portOverride` when not 0. Empty when the URL has
// no host.
std::string PeerOfUrl(const std::string& url, unsigned portOverride = 0);
// How much of the URL names its peer: its scheme and authority, up to the first "/", "?" or "#"
// after them. Two URLs that agree in that part, with the same port override, have one peer.
std::size_t PeerPartLength(const std::string& url);

// The seconds an outage lasts before a request that waits on the peer is answered as not
// available instead of waiting on (scaled like the pauses in tests).
double UnreachableAnswerSeconds();

// The peer that a source's data waits on when other threads make its connections (the local
// feed client, the workstation): its history follows that peer's outage. Null when none is known.
void SetPeerOfSource(int sourceId, CConnectionBackoff* peer);
CConnectionBackoff* PeerOfSource(int sourceId);

// The peer that the last transfer on this thread could not reach or was refused for, for the
// owners that learn of a failure only from their worker's result: a history retrieval's thread
// takes it after the retrieval. A transfer that reaches its peer clears it.
void NoteUnreachablePeer(CConnectionBackoff* peer);
CConnectionBackoff* TakeUnreachablePeerNote();

}  // namespace jov::net
