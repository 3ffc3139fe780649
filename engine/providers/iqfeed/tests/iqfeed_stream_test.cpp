// The IQFeed streaming thread and its level-1 receiver against a fake local IQFeed client:
// start-up (registration, the four lookups, the level-1 commands), quotes moving, watch-list
// changes, resets and the intraday backfill.

#include <algorithm>
#include <string>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_client.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/text_convert.h"

namespace {

using jov::test::IQFeedLine;
using Cell = jov::test::CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;
// The provider number under which the tests ask for quotes, find the quote set and read the status
// log.
constexpr int kIQFeed = 7;

// Counts how often the part occurs, 0 if never. The search resumes one character after each hit,
// so overlapping hits count too: "aa" occurs twice in "aaa".
int CountOf(const CString& text, const wchar_t* part) {
    int count = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1)) ++count;
    return count;
}

class IQFeedStreamTest : public jov::test::PollingStreamTest {
  protected:
    IQFeedStreamTest() {
        // The ports have to be written before a test asks for its first symbol, as that request
        // starts the stream which connects to them.
        jov::test::WriteIQFeedPorts(client);
        options->SetLongOption(951, 0);  // the fake client never closes after a reset
        // The status logs live as long as the process: each test reads its own part.
        logStart = PollingStreamTest::Log(kIQFeed).GetLength();
    }
    // Hides the base class version and returns only what was logged since this test began; the
    // constructor calls the base version to find that point.
    CString Log(int id) const { return PollingStreamTest::Log(id).Mid(logStart); }
    // The stream has to end while the fake client, a member of this fixture, still exists. Stop is
    // repeated every 20 milliseconds until the stream reports its end, for 15 seconds at most. A
    // test that never started a stream skips this.
    ~IQFeedStreamTest() override {
        if (CDayQuote* set = quotes.FindQuoteSet(kIQFeed); set && set->GetStream()) {
            IQuoteStream* stream = set->GetStream();
            const ULONGLONG deadline = GetTickCount64() + 15000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(20);
            }
        }
    }

    // Gives null until a request has created the quote set and its stream, so tests use the
    // pointer only after they have started streaming.
    CStreamingThreadIQFeed* Thread() {
        CDayQuote* set = quotes.FindQuoteSet(kIQFeed);
        return set ? dynamic_cast<CStreamingThreadIQFeed*>(set->GetStream()) : nullptr;
    }

    // The condition is evaluated once more after the loop, so a change at the very last moment
    // still counts. It may therefore run again after it was true and must tolerate that.
    static bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
        while (!done() && GetTickCount64() < deadline) Sleep(10);
        return done();
    }
    // The count covers the whole log of this test, not just new lines. Waiting for a second
    // occurrence therefore needs a count of 2.
    bool WaitForLog(const wchar_t* text, int count = 1) {
        return WaitFor([&] { return CountOf(Log(kIQFeed), text) >= count; });
    }
    // Started and streaming: the level-1 port received the initial commands.
    void StartStreaming(const CString& symbol) {
        Ask(symbol, kIQFeed, {100});
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(WaitFor([&] {
            return client.Level1Bytes().find("S,SELECT UPDATE FIELDS") != std::string::npos;
        })) << jov::Utf8FromWide(Log(kIQFeed).GetString());
    }
    // Makes a new request each time, so it shows the record's present value. A cell that holds no
    // number yet gives -1, which no price in these tests equals.
    double Last(const CString& symbol) {
        auto request = Ask(symbol, kIQFeed, {100});
        return request->Answer(1).kind == Cell::kDouble ? request->Answer(1).d : -1;
    }

    // Searches everything the level-1 port has received during the test, over all connections. A
    // symbol watched again after a reconnect therefore raises the count.
    int Level1Count(const std::string& part) const {
        const std::string bytes = client.Level1Bytes();
        int count = 0;
        for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++count;
        return count;
    }

    jov::test::FakeIQFeedClient client;
    int logStart = 0;
};

TEST_F(IQFeedStreamTest, StartsUpAndStreamsQuotesIntoTheCells) {
    auto first = Ask(L"MSFT", kIQFeed, {100});
    // The first request is answered before any data can have arrived, so it must report busy
    // rather than wait.
    EXPECT_EQ(kStatusBusy, first->GetStatus());
    ASSERT_TRUE(WaitFor([&] { return client.Level1Bytes().find("wMSFT\n") != std::string::npos; }))
        << jov::Utf8FromWide(Log(kIQFeed).GetString());
    // The lookups ran once, in order, before the level-1 start.
    EXPECT_EQ(client.LookupCommands(), (std::vector<std::string>{"SLM", "SSC", "SNC", "SST"}));
    const CString log = Log(kIQFeed);
    for (const wchar_t* step : {L"Initializing ...1", L"Initializing ...2", L"Initializing ...3",
                                L"Initializing ...4", L"Initializing ...5"})
        EXPECT_GE(log.Find(step), 0) << jov::Utf8FromWide(step);
    EXPECT_LT(log.Find(L"Initializing ...4"), log.Find(L"Initializing ...5"));
    // One send: protocol, all field names, the 68-field selection and the watch list.
    const std::string expected = "S,SET PROTOCOL,6.2\r\nS,REQUEST ALL UPDATE FIELDNAMES\r\n" +
                                 jov::Utf8FromWide(CStreamingThreadIQFeed::SelectUpdateFields().GetString()) +
                                 "wMSFT\n";
    // Searching for one joined string checks the order of the commands and also that nothing is
    // sent between them.
    EXPECT_NE(client.Level1Bytes().find(expected), std::string::npos) << client.Level1Bytes();
    // One comma follows the S and one stands before each of the 68 field names, which makes 69.
    EXPECT_EQ(CountOf(CStreamingThreadIQFeed::SelectUpdateFields(), L","), 69);

    client.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "420.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitFor([&] { return Last(L"MSFT") == 420.5; }));
    // A later line moves the cell; one split across two chunks is applied once.
    const std::string line = IQFeedLine({{1, "MSFT"}, {2, "421.25"}, {62, "C"}});
    // Taken before the first half is sent, so that both later comparisons start from the same
    // count.
    const long before = Thread()->UpdateCount();
    client.Level1().BroadcastRaw(line.substr(0, 30));
    // Gives the half line time to arrive; without the pause, an unchanged count would prove
    // little.
    Sleep(100);
    EXPECT_EQ(before, Thread()->UpdateCount());
    client.Level1().BroadcastRaw(line.substr(30));
    ASSERT_TRUE(WaitFor([&] { return Last(L"MSFT") == 421.25; }));
    // The price alone would look the same if the line had been applied twice, so the count has to
    // rise by exactly one.
    EXPECT_EQ(before + 1, Thread()->UpdateCount());

    // A symbol the client does not know.
    Ask(L"XYZ", kIQFeed, {100});
    ASSERT_TRUE(WaitFor([&] { return client.Level1Bytes().find("wXYZ\n") != std::string::npos; }));
    client.Level1().BroadcastRaw("n,XYZ\n");
    // Status 2 is the not-found state, set by the client's "n" line for this symbol.
    ASSERT_TRUE(WaitFor([&] { return quotes.FindQuoteSet(kIQFeed)->Find(L"XYZ")->GetStatus() == 2; }));
}

// The start-up still runs through its last step and logs the version warning, but no level-1
// connection or receiver may follow.
TEST_F(IQFeedStreamTest, AnOldClientNeverGetsTheLevel1Start) {
    client.SetClientVersion("5.1.0.2");
    Ask(L"MSFT", kIQFeed, {100});
    ASSERT_TRUE(WaitForLog(L"Initializing ...5")) << jov::Utf8FromWide(Log(kIQFeed).GetString());
    // Something that must not happen cannot be waited for, so the thread gets time to make the
    // connection before the count is checked.
    Sleep(1500);
    EXPECT_EQ(client.Level1().ConnectionCount(), 0u);
    EXPECT_GE(Log(kIQFeed).Find(L"IQConnect Version Detected: 5.1.0.2"), 0);
    EXPECT_FALSE(Thread()->HasReceiver());
}

// One symbol is detached and another is asked for at nearly the same moment. The removal must
// reach the client before the addition.
TEST_F(IQFeedStreamTest, RemovalsGoFirstAndAdditionsAPassLater) {
    StartStreaming(L"MSFT");
    CQuote2* msft = quotes.FindQuoteSet(kIQFeed)->Find(L"MSFT");
    ASSERT_NE(msft, nullptr);
    // The record is detached through the thread, which then sends the removal command itself.
    Thread()->DetachQuote(msft);
    Ask(L"IBM", kIQFeed, {100});
    ASSERT_TRUE(WaitForLog(L"Add 1 symbol(s) to stream"));
    EXPECT_GE(Log(kIQFeed).Find(L"Remove 1 symbol(s) from stream"), 0);
    const std::string bytes = client.Level1Bytes();
    // Removals end with a carriage return and a line feed, whereas additions end with a line feed
    // alone, so the two searches differ.
    const size_t removal = bytes.find("rMSFT\r\n");
    ASSERT_NE(removal, std::string::npos) << bytes;
    EXPECT_GT(bytes.find("wIBM\n"), removal);
}

TEST_F(IQFeedStreamTest, ResetsReconnectWithoutRepeatingTheLookups) {
    StartStreaming(L"MSFT");
    // The server's failure line triggers the first reset; closing the connection below triggers
    // the second.
    client.Level1().Broadcast({"S,SERVER RECONNECT FAILED"});
    ASSERT_TRUE(WaitForLog(L"Disconnect for reset"));
    ASSERT_TRUE(client.Level1().WaitForConnections(2, std::chrono::seconds(20)));
    // A reset renews the admin connection as well as the level-1 connection, so both ports must
    // see a second one.
    ASSERT_TRUE(client.Admin().WaitForConnections(2, std::chrono::seconds(20)));
    // A level-1 connection that the client closes is a reset too.
    ASSERT_TRUE(WaitFor([&] { return Level1Count("wMSFT") >= 2; }));
    client.Level1().CloseAll();
    ASSERT_TRUE(WaitForLog(L"Disconnect for reset", 2));
    ASSERT_TRUE(client.Level1().WaitForConnections(3, std::chrono::seconds(20)));
    // The record of commands covers the whole test, so four entries mean that neither reset asked
    // for the lists again.
    EXPECT_EQ(client.LookupCommands(), (std::vector<std::string>{"SLM", "SSC", "SNC", "SST"}));
    EXPECT_EQ(CountOf(Log(kIQFeed), L"Initializing ...1"), 1);
    // Quotes flow on the new connection.
    ASSERT_TRUE(WaitFor([&] { return Level1Count("wMSFT") >= 3; }));
    client.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "99.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitFor([&] { return Last(L"MSFT") == 99.5; }));
}

TEST_F(IQFeedStreamTest, AnAdminConnectionTheClientClosesIsOpenedAgain) {
    StartStreaming(L"MSFT");
    // Counts registrations over all admin sessions so far: one after the start, and one more for
    // each session opened later.
    auto registrations = [&] {
        const auto lines = client.Admin().ReceivedLines();
        return std::count(lines.begin(), lines.end(), "S,REGISTER CLIENT APP,JOV,26.1");
    };
    ASSERT_EQ(registrations(), 1);
    // Two rounds show that a reopened session is itself watched for closing. After the second
    // close there must be three registrations.
    for (int closes = 1; closes <= 2; ++closes) {
        client.Admin().CloseAll();
        ASSERT_TRUE(WaitForLog(L"IQFeed Admin connection closed", closes))
            << jov::Utf8FromWide(Log(kIQFeed).GetString());
        // A new session opens and registers again.
        ASSERT_TRUE(WaitFor([&] { return registrations() == closes + 1; }));
        ASSERT_TRUE(WaitForLog(L"IQConnect Running", closes + 1));
    }
    // The lookups are not repeated, and quotes keep flowing.
    EXPECT_EQ(client.LookupCommands(), (std::vector<std::string>{"SLM", "SSC", "SNC", "SST"}));
    client.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "77.25"}, {62, "C"}}));
    ASSERT_TRUE(WaitFor([&] { return Last(L"MSFT") == 77.25; }));
}

// The client went away in the middle of the start-up's lists (its lookup and admin connections
// closed before the list ended) and came back: the list is asked again and the quotes start.
TEST_F(IQFeedStreamTest, ALookupListTheClientCutOffIsAskedAgain) {
    // The fake client drops the connection at the first SSC only, so the repeated request can
    // succeed.
    client.CloseOnceOn("SSC");
    Ask(L"MSFT", kIQFeed, {100});
    // The admin connection is closed only after SSC has been received, which puts the outage in
    // the middle of the lists rather than before them.
    ASSERT_TRUE(WaitFor([&] {
        const auto commands = client.LookupCommands();
        return std::find(commands.begin(), commands.end(), "SSC") != commands.end();
    }));
    client.Admin().CloseAll();
    ASSERT_TRUE(WaitFor([&] { return client.Level1Bytes().find("wMSFT\n") != std::string::npos; }))
        << jov::Utf8FromWide(Log(kIQFeed).GetString());
    // SSC appears twice because its first list was cut off. SLM had already finished and is not
    // asked again, and the remaining two follow in their usual order.
    EXPECT_EQ(client.LookupCommands(), (std::vector<std::string>{"SLM", "SSC", "SSC", "SNC", "SST"}));
    client.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "64.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitFor([&] { return Last(L"MSFT") == 64.5; }));
}

// Sent unchecked, this symbol would put a second command, wEVIL, on a line of its own. It must get
// the not-found status 2 without any part of it reaching the client.
TEST_F(IQFeedStreamTest, SymbolsThatWouldAddCommandsAreAnsweredAsUnknown) {
    StartStreaming(L"MSFT");
    Ask(L"A\nwEVIL", kIQFeed, {100});
    ASSERT_TRUE(WaitFor([&] {
        return quotes.FindQuoteSet(kIQFeed)->Find(L"A\nwEVIL") &&
               quotes.FindQuoteSet(kIQFeed)->Find(L"A\nwEVIL")->GetStatus() == 2;
    }));
    // Leaves time for a wrongly sent command to arrive before its absence is checked.
    Sleep(600);
    EXPECT_EQ(client.Level1Bytes().find("EVIL"), std::string::npos);
}

// With 100 symbols marked and no session ever finishing, the limit alone decides how many start:
// 70 begin and 30 have to wait.
TEST_F(IQFeedStreamTest, BackfillStartsAtMostSeventySessionsAndLogsItsWork) {
    StartStreaming(L"S000");
    std::vector<CString> symbols;
    for (int i = 0; i < 100; ++i) {
        CString symbol;
        symbol.Format(L"S%03d", i);
        Ask(symbol, kIQFeed, {100});
        symbols.push_back(symbol);
    }
    // S099 is the last symbol asked for, so the backfill is not requested until the stream has
    // caught up with the list.
    ASSERT_TRUE(WaitFor([&] { return Level1Count("wS099") >= 1; }));
    // The client never ends these replies: the sessions stay open.
    for (const CString& symbol : symbols)
        quotes.FindQuoteSet(kIQFeed)->Find(symbol)->intradayBackfillPending = 1;
    // Marking the records starts nothing by itself; this call makes the thread look for pending
    // ones.
    Thread()->RequestBacklogPassA();
    ASSERT_TRUE(WaitForLog(L"Backfill TODO 70")) << jov::Utf8FromWide(Log(kIQFeed).GetString());
    // A 71st session would need some time to show up in the log.
    Sleep(1500);
    EXPECT_EQ(CountOf(Log(kIQFeed), L"Request Intraday Backfill: "), 70);
    // The completion line must be missing, because the open sessions and the waiting symbols are
    // still unfinished work.
    EXPECT_EQ(CountOf(Log(kIQFeed), L"Intraday Backlog processing completed"), 0);
}

TEST_F(IQFeedStreamTest, AFailedBackfillIsAskedAgainAndCompletesOnce) {
    // The fake client closes the connection on this history command, which makes the first attempt
    // fail.
    client.CloseOnHistory("HID");
    options->SetLongOption(29, 1);  // one-minute bars
    StartStreaming(L"MSFT");
    CQuote2* msft = quotes.FindQuoteSet(kIQFeed)->Find(L"MSFT");
    msft->intradayBackfillPending = 1;
    Thread()->RequestBacklogPassA();
    ASSERT_TRUE(WaitForLog(L"Intraday Backfill Request Failed, Re-request data: MSFT"))
        << jov::Utf8FromWide(Log(kIQFeed).GetString());
    // Set only after the failure was logged, so the first attempt cannot have succeeded; the
    // repeated request then gets a single bar.
    client.SetHistoryReply("HID", {"B,LM,2026-12-17 09:31:00,51.00,49.00,50.00,50.50,1000,1000,3,"});
    ASSERT_TRUE(WaitForLog(L"Intraday Backfill Completed: MSFT"))
        << jov::Utf8FromWide(Log(kIQFeed).GetString());
    ASSERT_TRUE(WaitForLog(L"Intraday Backlog processing completed"));
    // Leaves time for a second completion to be logged, which the exact counts below would reveal.
    Sleep(1000);
    EXPECT_EQ(CountOf(Log(kIQFeed), L"Intraday Backfill Completed: MSFT"), 1);
    EXPECT_EQ(CountOf(Log(kIQFeed), L"Intraday Backlog processing completed"), 1);
    // At least two requests are needed, the failed one and the one that succeeded. More are
    // allowed, since further attempts may fail before the reply is set.
    EXPECT_GE(CountOf(Log(kIQFeed), L"Request Intraday Backfill: MSFT"), 2);
    // The in-flight count must return to 0 after a failure and a success, or the record would
    // still look busy.
    EXPECT_EQ(msft->backfillInFlight.load(), 0);
}

}  // namespace
