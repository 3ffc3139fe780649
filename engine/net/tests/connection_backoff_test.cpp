#include "engine/net/connection_backoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

using jov::net::CConnectionBackoff;
using namespace std::chrono_literals;

// A peer name no other test uses, so that the process-wide registry hands out a fresh object.
std::string FreshPeer() {
    static int next = 0;
    return "http://backoff-test-" + std::to_string(++next) + ".invalid:80";
}

// Lines of a status log that hold the text.
int LinesHolding(int logId, const wchar_t* text) {
    CString all;
    GetStatusLog(logId)->GetText(all);
    int count = 0;
    for (int at = all.Find(text); at >= 0; at = all.Find(text, at + 1)) ++count;
    return count;
}

class ConnectionBackoffTest : public ::testing::Test {
  protected:
    void SetUp() override { jov::Clock::SetFixed(std::chrono::system_clock::time_point(1'700'000'000s)); }
    void TearDown() override { jov::Clock::ResetToReal(); }
};

// Five minutes of a peer that never answers, with callers asking every 100 ms as the history
// thread's passes do: the real schedule (1 s doubling to 5 minutes) grants at most 15 tries,
// never two within a second, and the outage is one line in each log that reports it.
TEST_F(ConnectionBackoffTest, FiveMinutesOfAPeerThatIsDownCostAtMostFifteenTries) {
    CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(FreshPeer());
    ASSERT_EQ(peer.Profile().ceilingSeconds, 300.0);
    std::vector<double> tries;
    for (int tick = 0; tick <= 3000; ++tick) {
        const double now = tick / 10.0;
        if (peer.BeginTry()) {
            tries.push_back(now);
            peer.Unreachable(L"Connection refused");
            peer.TellLog(16);
            peer.TellLog(1031);
        }
        jov::Clock::Advance(100ms);
    }
    EXPECT_LE(tries.size(), 15u);
    EXPECT_GE(tries.size(), 8u);  // 0, 1, 3, 7, 15, 31, 63, 127, 255 s without jitter
    for (std::size_t i = 1; i < tries.size(); ++i) {
        const double pause = tries[i] - tries[i - 1];
        const double base = CConnectionBackoff::BasePauseSeconds(peer.Profile(), static_cast<int>(i));
        EXPECT_GE(pause, base - 0.01) << "try " << i;
        EXPECT_LE(pause, base * 1.25 + 0.11) << "try " << i;
    }
    EXPECT_EQ(LinesHolding(16, jov::WideFromUtf8(peer.Peer()).c_str()), 1);
    EXPECT_EQ(LinesHolding(1031, jov::WideFromUtf8(peer.Peer()).c_str()), 1);
    EXPECT_TRUE(peer.IsDown());
    EXPECT_NEAR(peer.SecondsDown(), 300.0, 0.2);

    // The peer answers: the outage ends in both logs with one line each, and the next caller
    // may try at once.
    peer.Reached();
    EXPECT_FALSE(peer.IsDown());
    EXPECT_TRUE(peer.MayTry());
    EXPECT_EQ(LinesHolding(16, L"reached again"), LinesHolding(1031, L"reached again"));
    CString log;
    GetStatusLog(16)->GetText(log);
    EXPECT_GE(log.Find(CString(jov::WideFromUtf8(peer.Peer() + " reached again").c_str())), 0)
        << log.GetString();
    EXPECT_EQ(peer.FailureCount(), 0);
}

TEST_F(ConnectionBackoffTest, OneProbePerPauseAndTriesAlreadyUnderWayDoNotLengthenIt) {
    CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(FreshPeer());
    // Three tries in flight when the peer goes down: one failure is counted.
    ASSERT_TRUE(peer.BeginTry() && peer.BeginTry() && peer.BeginTry());
    for (int i = 0; i < 3; ++i) peer.Unreachable(L"reset");
    EXPECT_EQ(peer.FailureCount(), 1);
    EXPECT_FALSE(peer.MayTry());
    jov::Clock::Advance(1300ms);
    // After the pause exactly one caller gets the probe; the others wait for its outcome.
    EXPECT_TRUE(peer.MayTry());
    EXPECT_TRUE(peer.BeginTry());
    EXPECT_FALSE(peer.BeginTry());
    EXPECT_FALSE(peer.MayTry());
    peer.Unreachable(L"reset");
    EXPECT_EQ(peer.FailureCount(), 2);
    EXPECT_GE(peer.SecondsUntilNextTry(), 2.0);
    EXPECT_LE(peer.SecondsUntilNextTry(), 2.5);
    // A probe whose caller never reports holds the others back for a minute at most.
    jov::Clock::Advance(3s);
    ASSERT_TRUE(peer.BeginTry());
    EXPECT_FALSE(peer.BeginTry());
    jov::Clock::Advance(61s);
    EXPECT_TRUE(peer.BeginTry());
}

// The pause before the next try and the time a peer has been down count the time that passes:
// a wall clock set back an hour holds no try back for the hour, and one set a day ahead neither
// lets a try through early nor makes a fresh outage look a day old (past its bound).
TEST_F(ConnectionBackoffTest, AWallClockMovedBackOrAheadNeitherHoldsNorHurriesTheNextTry) {
    const jov::Clock::time_point start = jov::Clock::UtcNow();
    for (const auto move : {-std::chrono::hours(1), std::chrono::hours(24)}) {
        jov::Clock::SetFixed(start);
        CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(FreshPeer());
        ASSERT_TRUE(peer.BeginTry());
        peer.Unreachable(L"Connection refused", true);
        jov::Clock::SetFixed(start + move);
        EXPECT_FALSE(peer.MayTry()) << move.count();
        EXPECT_LT(peer.SecondsDown(), 1.0) << move.count();
        EXPECT_LE(peer.SecondsUntilNextTry(), 1.25) << move.count();
        jov::Clock::Advance(1300ms);
        EXPECT_TRUE(peer.MayTry()) << move.count();
        EXPECT_NEAR(peer.SecondsDown(), 1.3, 1e-6) << move.count();
    }
}

TEST_F(ConnectionBackoffTest, PausesStopGrowingAtTheCeilingOfTheProfile) {
    const jov::net::BackoffProfile local = jov::net::kLocalPeerProfile;
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(local, 1), 1.0);
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(local, 4), 8.0);
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(local, 5), 15.0);
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(local, 1000), 15.0);
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(jov::net::kRemotePeerProfile, 9), 256.0);
    EXPECT_EQ(CConnectionBackoff::BasePauseSeconds(jov::net::kRemotePeerProfile, 10), 300.0);
    // Jittered pauses of a long outage stay at the ceiling.
    CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(FreshPeer(), local);
    for (int i = 0; i < 12; ++i) {
        jov::Clock::Advance(20s);
        ASSERT_TRUE(peer.BeginTry());
        peer.Unreachable(L"refused");
        EXPECT_LE(peer.SecondsUntilNextTry(), 15.0);
    }
    EXPECT_GE(peer.SecondsUntilNextTry(), 15.0);
}

TEST_F(ConnectionBackoffTest, PeersOfUrlsAreSchemeHostAndPort) {
    struct Case {
        std::string url;
        unsigned port;
        std::string peer;
    };
    const Case cases[] = {
        {"https://eodhd.com/api/real-time/AAPL.US?api_token=k", 0, "https://eodhd.com:443"},
        {"http://127.0.0.1:8123/api/eod/X", 0, "http://127.0.0.1:8123"},
        {"HTTP://Example.COM", 0, "http://example.com:80"},
        {"http://127.0.0.1", 9300, "http://127.0.0.1:9300"},
        {"wss://ws.example.com/ws/us", 0, "wss://ws.example.com:443"},
        {"https://user:secret@host.example:8443/p", 0, "https://host.example:8443"},
        {"http://[::1]:81/x", 0, "http://[::1]:81"},
        {"api/quote", 0, "https://api:443"},
        {"eodhd.com/api/eod/X", 0, "https://eodhd.com:443"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jov::net::PeerOfUrl(c.url, c.port), c.peer) << c.url;
        // What follows the part that names the peer leaves the peer as it is.
        const std::string part = c.url.substr(0, jov::net::PeerPartLength(c.url));
        EXPECT_EQ(jov::net::PeerOfUrl(part + "/other?x=1#y", c.port), c.peer) << c.url;
    }
    // A host that goes on past where the last URL's ended is another part.
    EXPECT_NE(jov::net::PeerPartLength("http://127.0.0.1:81/a"),
              jov::net::PeerPartLength("http://127.0.0.1:810/a"));
}

TEST_F(ConnectionBackoffTest, ManyThreadsShareOnePeerAndOneLine) {
    CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(FreshPeer());
    std::vector<std::thread> threads;
    std::atomic<int> granted{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (peer.BeginTry()) {
                    ++granted;
                    peer.Unreachable(L"refused");
                }
                peer.TellLog(18);
            }
        });
    for (std::thread& thread : threads) thread.join();
    // The clock stands still: every thread may try until the first failure, none after it.
    EXPECT_GE(granted.load(), 1);
    EXPECT_EQ(peer.FailureCount(), 1);
    EXPECT_EQ(LinesHolding(18, jov::WideFromUtf8(peer.Peer()).c_str()), 1);
}

}  // namespace
