#include "engine/net/sntp_client.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "platform/win/clock.h"
#include "tests/support/fake_sntp_server.h"

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr std::uint64_t kEra = 2208988800ULL;

NtpTimestamp Ntp(std::uint64_t unixSeconds, std::uint32_t fraction = 0) {
    return ((unixSeconds + kEra) << 32) | fraction;
}

TEST(NtpConversion, CalendarTimesOfKnownInstants) {
    struct Case {
        NtpTimestamp t;
        int year, month, day, dayOfWeek, hour, minute, second, ms;
    };
    // 2000-02-29 is 951782400 s after the Unix epoch (a Tuesday); the era start is a Monday.
    const Case cases[] = {
        {Ntp(951782400), 2000, 2, 29, 2, 0, 0, 0, 0},
        {0, 1900, 1, 1, 1, 0, 0, 0, 0},
        {Ntp(0, 0x80000000u), 1970, 1, 1, 4, 0, 0, 0, 500},
        {Ntp(1719842400 + 3661), 2024, 7, 1, 1, 15, 1, 1, 0},
        // A fraction that rounds to a whole second carries into the seconds.
        {Ntp(59, 0xFFFFFFFFu), 1970, 1, 1, 4, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const SYSTEMTIME t = ConvertNtpToSystemTime(c.t);
        EXPECT_EQ(t.wYear, c.year) << c.t;
        EXPECT_EQ(t.wMonth, c.month) << c.t;
        EXPECT_EQ(t.wDay, c.day) << c.t;
        EXPECT_EQ(t.wDayOfWeek, c.dayOfWeek) << c.t;
        EXPECT_EQ(t.wHour, c.hour) << c.t;
        EXPECT_EQ(t.wMinute, c.minute) << c.t;
        EXPECT_EQ(t.wSecond, c.second) << c.t;
        EXPECT_EQ(t.wMilliseconds, c.ms) << c.t;
    }
}

TEST(NtpConversion, MillisecondFractionsRoundTrip) {
    for (int ms = 0; ms < 1000; ++ms) {
        const NtpTimestamp t = UnixMillisecondsToNtp(1700000000000LL + ms);
        EXPECT_EQ(t >> 32, 1700000000ULL + kEra);
        EXPECT_EQ(ConvertNtpToSystemTime(t).wMilliseconds, ms);
    }
    // 500 ms is exactly half of 2^32.
    EXPECT_EQ(UnixMillisecondsToNtp(500) & 0xffffffffULL, 0x80000000ULL);
}

TEST(NtpConversion, CurrentTimeFollowsThePlatformClock) {
    // 2024-07-01 14:00:00.250 UTC.
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::milliseconds(1719842400250LL)));
    EXPECT_EQ(CurrentTimeAsNtp(), Ntp(1719842400, 0x40000000u));
    jov::Clock::ResetToReal();
}

TEST(SntpClient, SendsA48ByteClientQueryAndReadsTheAnswer) {
    jov::test::FakeSntpServer server;
    jov::test::FakeSntpServer::Answer answer;
    answer.firstByte = 0xDC;  // leap indicator 3, version 3, mode 4
    answer.stratum = 1;
    answer.receiveTime = Ntp(1719842400, 0x40000000u);
    answer.transmitTime = Ntp(1719842401, 0x80000000u);
    server.SetAnswer(answer);

    CSNTPClient client;
    client.SetPort(server.Port());
    client.SetTimeout(3000);
    CNtpReply reply;
    const NtpTimestamp before = CurrentTimeAsNtp();
    ASSERT_TRUE(client.QueryServer(L"127.0.0.1", reply)) << GetLastError();

    const auto queries = server.Queries();
    ASSERT_EQ(queries.size(), 1u);
    ASSERT_EQ(queries[0].size(), 48u);
    EXPECT_EQ(queries[0][0], 0x1B);
    for (int i = 1; i < 40; ++i) EXPECT_EQ(queries[0][i], 0) << "byte " << i;
    NtpTimestamp sent = 0;
    for (int i = 40; i < 48; ++i) sent = (sent << 8) | queries[0][i];
    EXPECT_GE(sent >> 32, before >> 32);

    EXPECT_EQ(reply.leapIndicator, 3);
    EXPECT_EQ(reply.stratum, 1);
    EXPECT_EQ(reply.originateTime, sent);
    EXPECT_EQ(reply.receiveTime, answer.receiveTime);
    EXPECT_EQ(reply.transmitTime, answer.transmitTime);
    EXPECT_GE(reply.destinationTime, sent);
}

TEST(SntpClient, ResolvesHostNames) {
    jov::test::FakeSntpServer server;
    server.SetAnswer({.transmitTime = Ntp(1000)});
    CSNTPClient client;
    client.SetPort(server.Port());
    client.SetTimeout(3000);
    CNtpReply reply;
    ASSERT_TRUE(client.QueryServer(L"localhost", reply)) << GetLastError();
    EXPECT_EQ(reply.transmitTime, Ntp(1000));
}

TEST(SntpClient, NoAnswerTimesOutWithTheSocketTimeoutError) {
    jov::test::FakeSntpServer server(/*silent=*/true);
    CSNTPClient client;
    client.SetPort(server.Port());
    client.SetTimeout(300);
    CNtpReply reply;
    reply.stratum = 77;
    SetLastError(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.QueryServer(L"127.0.0.1", reply));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(GetLastError(), CSNTPClient::kErrorTimedOut);
    EXPECT_EQ(reply.stratum, 77);  // nothing filled
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_TRUE(server.WaitForQueries(1));
}

TEST(SntpClient, ShortAnswerIsRejected) {
    jov::test::FakeSntpServer server;
    server.SetAnswer({.transmitTime = Ntp(1000), .size = 20});
    CSNTPClient client;
    client.SetPort(server.Port());
    client.SetTimeout(3000);
    CNtpReply reply;
    EXPECT_FALSE(client.QueryServer(L"127.0.0.1", reply));
    EXPECT_EQ(reply.transmitTime, 0u);
}

TEST(SntpClient, UnresolvableHostFailsWithTheLookupError) {
    CSNTPClient client;
    client.SetTimeout(300);
    CNtpReply reply;
    EXPECT_FALSE(client.QueryServer(L"no-such-host.invalid", reply));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_NE(GetLastError(), CSNTPClient::kErrorTimedOut);
}

TEST(SntpClient, NameLookUpThatNeverAnswersEndsWithTheTimeOut) {
    // A name service that answers only when the test ends (bounded by the test's own wait).
    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    CSNTPClient client;
    client.SetTimeout(1500);
    client.SetNameResolver([gate](const std::string&, std::string& address) -> DWORD {
        std::unique_lock<std::mutex> guard(gate->lock);
        gate->opened.wait_for(guard, std::chrono::seconds(30), [&] { return gate->open; });
        address = "127.0.0.1";
        return 0;
    });
    CNtpReply reply;
    SetLastError(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.QueryServer(L"time.example", reply));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(GetLastError(), CSNTPClient::kErrorTimedOut);
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    EXPECT_LT(waited, std::chrono::milliseconds(10000)) << "the look-up does not hold the query";
    {
        std::lock_guard<std::mutex> guard(gate->lock);
        gate->open = true;
    }
    gate->opened.notify_all();
}

TEST(SntpClient, InjectedNameLookUpIsUsed) {
    jov::test::FakeSntpServer server;
    server.SetAnswer({.transmitTime = Ntp(2000)});
    CSNTPClient client;
    client.SetPort(server.Port());
    client.SetTimeout(3000);
    std::string asked;
    client.SetNameResolver([&asked](const std::string& host, std::string& address) -> DWORD {
        asked = host;
        address = "127.0.0.1";
        return 0;
    });
    CNtpReply reply;
    ASSERT_TRUE(client.QueryServer(L"time.example", reply)) << GetLastError();
    EXPECT_EQ(asked, "time.example");
    EXPECT_EQ(reply.transmitTime, Ntp(2000));
}

}  // namespace
