#include "engine/net/connection_backoff.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/status_logs.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/text_convert.h"

namespace jov::net {

namespace {

// A try that has not ended after this long no longer holds the others back (its thread may
// have been stopped with it).
constexpr double kProbeHoldSeconds = 60.0;
// How long a request waits on a peer that cannot be reached before it is answered as not
// available.
constexpr double kUnreachableAnswerSeconds = 30.0;
// Every pause is stretched by up to a quarter at random, never shortened: a peer is tried at
// most once per first pause.
constexpr double kJitter = 0.25;

// Tests of whole programs shorten every pause and bound by this factor (JOV_TEST_BACKOFF_SCALE),
// so that minutes of the real schedule pass in seconds while the schedule keeps its shape.
double TestScale() {
    static const double scale = [] {
        const char* text = std::getenv("JOV_TEST_BACKOFF_SCALE");
        if (!text || !*text) return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return end != text && value > 0 && value <= 1 ? value : 1.0;
    }();
    return scale;
}

CString SecondsText(double seconds) {
    CString text;
    if (seconds >= 60 && std::fmod(seconds, 60.0) == 0)
        text.Format(L"%d minutes", static_cast<int>(seconds / 60));
    else
        text.Format(L"%g s", seconds);
    return text;
}

thread_local CConnectionBackoff* tUnreachablePeer = nullptr;

}  // namespace

CConnectionBackoff::CConnectionBackoff(std::string peer, BackoffProfile profile)
    : peer_(std::move(peer)),
      profile_{profile.firstSeconds * TestScale(), profile.ceilingSeconds * TestScale()},
      jitter_(static_cast<std::minstd_rand::result_type>(std::random_device{}())) {}

double CConnectionBackoff::BasePauseSeconds(const BackoffProfile& profile, int failures) {
    if (failures < 1) return 0;
    // 2^30 seconds is far past any ceiling; the exponent stops growing there.
    const double doubled = profile.firstSeconds * std::ldexp(1.0, std::min(failures - 1, 30));
    return std::min(doubled, profile.ceilingSeconds);
}

double CConnectionBackoff::PauseAfterFailure() {
    const double base = BasePauseSeconds(profile_, failures_);
    std::uniform_real_distribution<double> stretch(1.0, 1.0 + kJitter);
    return std::min(base * stretch(jitter_), std::max(base, profile_.ceilingSeconds));
}

bool CConnectionBackoff::BeginTry() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!down_) return true;
    const double now = jov::MonotonicClock::Seconds();
    if (probing_ && now - probeStarted_ < kProbeHoldSeconds) return false;
    if (now < nextTry_) return false;
    probing_ = true;
    probeStarted_ = now;
    return true;
}

bool CConnectionBackoff::MayTry() const {
    std::lock_guard<std::mutex> hold(lock_);
    if (!down_) return true;
    const double now = jov::MonotonicClock::Seconds();
    if (probing_ && now - probeStarted_ < kProbeHoldSeconds) return false;
    return now >= nextTry_;
}

void CConnectionBackoff::Reached() {
    std::vector<int> told;
    {
        std::lock_guard<std::mutex> hold(lock_);
        drops_ = 0;
        if (!down_) return;
        down_ = false;
        probing_ = false;
        failures_ = 0;
        downSince_ = 0;
        nextTry_ = 0;
        told.swap(toldLogs_);
    }
    const CString line = BackLine();
    for (int logId : told) AddStatusLine(logId, line);
}

bool CConnectionBackoff::Unreachable(const CString& reason, bool certain) {
    std::lock_guard<std::mutex> hold(lock_);
    const double now = jov::MonotonicClock::Seconds();
    if (!down_ && !certain && ++drops_ < 2) return false;
    if (!down_) {
        down_ = true;
        downSince_ = now;
        failures_ = 1;
        reason_ = reason;
    } else if (probing_) {
        ++failures_;
    } else {
        return true;  // a try begun before the peer was known to be down
    }
    probing_ = false;
    nextTry_ = now + PauseAfterFailure();
    return true;
}

void CConnectionBackoff::TellLog(int logId) {
    if (logId == kNoLog) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!down_ || std::find(toldLogs_.begin(), toldLogs_.end(), logId) != toldLogs_.end()) return;
        toldLogs_.push_back(logId);
    }
    AddStatusLine(logId, DownLine());
}

bool CConnectionBackoff::IsDown() const {
    std::lock_guard<std::mutex> hold(lock_);
    return down_;
}

double CConnectionBackoff::SecondsDown() const {
    std::lock_guard<std::mutex> hold(lock_);
    return down_ ? std::max(0.0, jov::MonotonicClock::Seconds() - downSince_) : 0.0;
}

double CConnectionBackoff::SecondsUntilNextTry() const {
    std::lock_guard<std::mutex> hold(lock_);
    return down_ ? std::max(0.0, nextTry_ - jov::MonotonicClock::Seconds()) : 0.0;
}

int CConnectionBackoff::FailureCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return failures_;
}

CString CConnectionBackoff::DownLine() const {
    CString reason;
    {
        std::lock_guard<std::mutex> hold(lock_);
        reason = reason_;
    }
    CString line = CString(jov::WideFromUtf8(peer_)) + L" cannot be reached";
    if (!reason.IsEmpty()) line += L" (" + reason + L")";
    return line + L"; trying again after pauses growing to " + SecondsText(profile_.ceilingSeconds);
}

CString CConnectionBackoff::BackLine() const { return CString(jov::WideFromUtf8(peer_)) + L" reached again"; }

CConnectionBackoff& ConnectionBackoffOf(const std::string& peer, BackoffProfile profile) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<CConnectionBackoff>>* peers =
        new std::map<std::string, std::unique_ptr<CConnectionBackoff>>;  // outlives every thread
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<CConnectionBackoff>& entry = (*peers)[peer];
    if (!entry) entry = std::make_unique<CConnectionBackoff>(peer, profile);
    return *entry;
}

namespace {

std::size_t HostStartOf(const std::string& url) {
    const std::size_t at = url.find("://");
    return at == std::string::npos ? 0 : at + 3;
}

}  // namespace

std::size_t PeerPartLength(const std::string& url) {
    const std::size_t hostEnd = url.find_first_of("/?#", HostStartOf(url));
    return hostEnd == std::string::npos ? url.size() : hostEnd;
}

std::string PeerOfUrl(const std::string& url, unsigned portOverride) {
    // An address without its scheme is asked over TLS.
    std::string scheme = "https";
    const std::size_t hostStart = HostStartOf(url);
    if (hostStart > 0) scheme = url.substr(0, hostStart - 3);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // A user name and password before the host are no part of the peer (and never shown).
    if (const std::size_t user = authority.rfind('@'); user != std::string::npos)
        authority.erase(0, user + 1);
    std::string host = authority;
    std::string port;
    const std::size_t colon = authority.rfind(':');
    const std::size_t bracket = authority.rfind(']');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::string();
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (portOverride != 0) port = std::to_string(portOverride);
    if (port.empty()) port = scheme == "https" || scheme == "wss" ? "443" : "80";
    return scheme + "://" + host + ":" + port;
}

double UnreachableAnswerSeconds() { return kUnreachableAnswerSeconds * TestScale(); }

namespace {

std::mutex& SourcePeersLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, CConnectionBackoff*>& SourcePeers() {
    static auto* peers = new std::map<int, CConnectionBackoff*>;  // outlives every thread
    return *peers;
}

}  // namespace

void SetPeerOfSource(int sourceId, CConnectionBackoff* peer) {
    std::lock_guard<std::mutex> hold(SourcePeersLock());
    SourcePeers()[sourceId] = peer;
}

CConnectionBackoff* PeerOfSource(int sourceId) {
    std::lock_guard<std::mutex> hold(SourcePeersLock());
    const auto found = SourcePeers().find(sourceId);
    return found == SourcePeers().end() ? nullptr : found->second;
}

void NoteUnreachablePeer(CConnectionBackoff* peer) { tUnreachablePeer = peer; }

CConnectionBackoff* TakeUnreachablePeerNote() { return std::exchange(tUnreachablePeer, nullptr); }

}  // namespace jov::net
