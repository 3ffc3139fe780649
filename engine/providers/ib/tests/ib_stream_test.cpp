// The Interactive Brokers streaming thread against the fake workstation, through the quote
// layer as a worksheet drives it: connect and subscribe, ticks into the quote, contract
// details, errors, client-id and update holds, the keep-alive probe, and the intraday backfill.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/brokers/source_info_base.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/ib/ib_connected_indicator.h"
#include "engine/providers/ib/ib_settings.h"
#include "engine/providers/ib/threads/ib_wrapper.h"
#include "engine/providers/ib/threads/streaming_thread_ib.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"
#include "tests/support/fake_sntp_server.h"
#include "tests/support/peers/fake_tws_server.h"

namespace {

using jov::test::FakeTwsServer;
using jov::test::TwsFields;
using namespace std::chrono_literals;

constexpr int kIB = 8;
const std::string kDefaultTicks = "100,101,105,106,165,225,236,293,294,295,318,411,456";

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

std::uint64_t NtpNow() {
    const auto unix =
        std::chrono::duration_cast<std::chrono::seconds>(jov::Clock::UtcNow().time_since_epoch()).count();
    return static_cast<std::uint64_t>(unix + 2208988800LL) << 32;
}

// The contract details answer of the fake for a stock.
TwsFields ContractData(const std::string& id, const std::string& symbol, const std::string& longName) {
    return {"10",   id,       symbol, "STK",  "",           "0",         "",          "SMART",      "USD",
            symbol, "NMS",    symbol, "8314", "0.01",       "",          "ACTIVETIM", "SMART,NYSE", "1",
            "0",    longName, "NYSE", "",     "Technology", "Computers", "Software",  "US/Eastern"};
}

TwsFields ErrorMessage(long id, int code, const std::string& text) {
    return {"4", "2", std::to_string(id), std::to_string(code), text, ""};
}

class IBStreamTest : public jov::test::PollingStreamTest {
  protected:
    IBStreamTest() {
        options->SetLongOption(129, tws.Port());
        options->SetLongOption(62, 8);
        options->SetStringOption(jov::options::ids::kTimeServers, L"127.0.0.1");
        options->SetLongOption(jov::options::ids::kTimeServerPort, sntp.Port());
        options->SetLongOption(jov::options::ids::kTimeServerTimeout, 2000);
        sntp.SetAnswer({.transmitTime = NtpNow()});
        options->GetMarketTime().CheckMarketTime();
        // The logs live for the process: each test reads only its own lines.
        GetStatusLog(kIB)->Clear();
    }
    ~IBStreamTest() override {
        if (CDayQuote* set = quotes.FindQuoteSet(kIB); set && set->GetStream()) {
            IQuoteStream* stream = set->GetStream();
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(5);
            }
        }
        jov::Clock::ResetToReal();
    }

    CQuote2* Quote(const CString& contract) { return quotes.FindQuoteSet(kIB)->Find(contract); }
    static bool LogHolds(const CString& text) { return Log(kIB).Find(text) >= 0; }
    static int LogCount(const CString& text) {
        const CString log = Log(kIB);
        int count = 0;
        for (int at = log.Find(text); at >= 0; at = log.Find(text, at + 1)) ++count;
        return count;
    }
    // The market data id the fake saw for the symbol.
    std::string MarketDataId(const std::string& symbol) const {
        for (const TwsFields& request : tws.RequestsOf("1"))
            if (request.size() > 4 && request[4] == symbol) return request[2];
        return {};
    }
    // The fake answers a backfill's contract details and then two bars, at 09:30 and `second`.
    void AnswerBackfillWithBarsAt(const std::string& second) {
        tws.SetReplier([second](const TwsFields& request) {
            FakeTwsServer::Reply reply;
            if (request[0] == "9")
                reply.messages = {ContractData(request[2], "IBM", "INTL"), {"52", "1", request[2]}};
            if (request[0] == "20")
                reply.messages = {{"17", request[1], "s",   "e",    "2", "20261217  09:30:00",  "10",   "11",
                                   "9",  "10.5",     "100", "10.2", "4", "20261217  " + second, "10.5", "12",
                                   "10", "11.5",     "50",  "11",   "3"}};
            return reply;
        });
    }
    // Once IBM is subscribed, gives its quote an intraday array that wants its backfill and
    // tells the thread; null when IBM was not subscribed.
    CQuote2* AskForBackfill() {
        if (!tws.WaitForRequest("1", 1, 10s)) return nullptr;
        CQuote2* quote = Quote(L"IBM[SMART,STK,USD]");
        quote->EnableIntradayArray(true);
        quote->intradayBackfillPending = 1;
        ::PostThreadMessage(quotes.FindQuoteSet(kIB)->GetStream()->GetThreadId(), kMsgStreamIntradayBacklog,
                            0, 0);
        return quote;
    }
    // Fixes the clock now, so the test moves it by hand.
    static void FixClock() { jov::Clock::SetFixed(jov::Clock::UtcNow()); }

    jov::test::FakeSntpServer sntp;
    FakeTwsServer tws;
};

TEST_F(IBStreamTest, SubscribingSendsDelayedTypeMarketDataAndContractDetailsOnConsecutiveIds) {
    tws.SetReplier([](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "9" && request[4] == "IBM")
            reply.messages = {ContractData(request[2], "IBM", "INTL BUSINESS MACHINES"),
                              {"52", "1", request[2]}};
        if (request[0] == "1" && request[4] == "IBM")
            reply.messages = {{"1", "6", request[2], "4", "141.25", "", "0"}};
        return reply;
    });
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 10s)) << Log(kIB).ToUtf8();
    ASSERT_TRUE(tws.WaitForRequest("9", 2, 5s));
    auto msft = Ask(L"MSFT[SMART&NASDAQ,STK,USD]", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 2, 10s));

    ASSERT_EQ(tws.RequestsOf("71"), (std::vector<TwsFields>{{"71", "2", "8", ""}}));
    EXPECT_EQ(tws.RequestsOf("59")[0], (TwsFields{"59", "1", "3"}));
    const std::vector<TwsFields> market = tws.RequestsOf("1");
    EXPECT_EQ(market[0], (TwsFields{"1", "11",  "1", "0", "IBM", "STK",         "",  "0", "", "", "SMART",
                                    "",  "USD", "",  "",  "0",   kDefaultTicks, "0", "0", ""}));
    EXPECT_EQ(market[1],
              (TwsFields{"1",      "11",  "2", "0", "MSFT", "STK",         "",  "0", "", "", "SMART",
                         "NASDAQ", "USD", "",  "",  "0",    kDefaultTicks, "0", "0", ""}));
    const std::vector<TwsFields> details = tws.RequestsOf("9");
    ASSERT_GE(details.size(), 2u);
    EXPECT_EQ(details[0][2], "1");
    EXPECT_EQ(details[1][2], "1");

    CQuote2* quote = Quote(L"IBM[SMART,STK,USD]");
    ASSERT_NE(quote, nullptr);
    ASSERT_TRUE(WaitFor([&] { return quote->GetValue(100) == 141.25; })) << quote->GetValue(100);
    ASSERT_TRUE(WaitFor([&] { return quote->GetText(112) == L"INTL BUSINESS MACHINES"; }));
    EXPECT_EQ(quote->ibRequestId.load(), 1);
    EXPECT_TRUE(WaitFor([&] { return LogHolds(L"Add Symbol: IBM[SMART,STK,USD]"); }));
    EXPECT_TRUE(LogHolds(L"Initialize Connection"));
    EXPECT_TRUE(IsIBConnectedIndicatorSet());
}

TEST_F(IBStreamTest, TicksFollowTheirTableAndErrorTwoHundredMarksTheQuoteNotFound) {
    auto ibm = Ask(L"IBM", kIB, {100});
    auto bad = Ask(L"NOSUCH", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 2, 10s)) << Log(kIB).ToUtf8();
    CQuote2* quote = Quote(L"IBM[SMART,STK,USD]");
    const std::string id = MarketDataId("IBM");
    ASSERT_FALSE(id.empty());

    tws.Broadcast({"1", "6", id, "1", "10.5", "300", "0"});  // bid with its size
    tws.Broadcast({"1", "6", id, "1", "-1", "", "0"});       // an unset bid changes nothing
    tws.Broadcast({"1", "6", id, "67", "10.75", "", "0"});   // delayed ask
    tws.Broadcast({"45", "1", id, "46", "2.0"});             // shortable level below 2.5
    tws.Broadcast({"45", "1", id, "24", "0.25"});            // implied volatility in percent
    tws.Broadcast({"2", "6", id, "74", "12000"});            // delayed volume
    ASSERT_TRUE(WaitFor([&] { return quote->GetValue(105) == 12000; }));
    EXPECT_EQ(quote->GetValue(107), 10.5);
    EXPECT_EQ(quote->GetValue(123), 300);
    EXPECT_EQ(quote->GetValue(108), 10.75);
    EXPECT_EQ(quote->GetValue(210), 0);
    EXPECT_DOUBLE_EQ(quote->GetValue(193), 25);
    tws.Broadcast({"1", "6", id, "66", "10.25", "", "0"});  // delayed bid
    tws.Broadcast({"45", "1", id, "46", "3.0"});
    ASSERT_TRUE(WaitFor([&] { return quote->GetValue(210) == 3; }));
    EXPECT_EQ(quote->GetValue(107), 10.25);

    tws.Broadcast(
        ErrorMessage(std::stol(MarketDataId("NOSUCH")), 200, "No security definition has been found"));
    CQuote2* missing = Quote(L"NOSUCH[SMART,STK,USD]");
    ASSERT_TRUE(WaitFor([&] { return missing->GetStatus() == kQuoteStatusNotFound; }));
    EXPECT_TRUE(WaitFor(
        [&] { return LogHolds(L"NOSUCH[SMART,STK,USD] No security definition has been found (200)"); }));
    EXPECT_NE(quote->GetStatus(), kQuoteStatusNotFound);
}

// The intraday entries of the ticks the quote hands on: bid and its size, in order.
struct RecordedTicks {
    struct Array : IQuoteIntradayArray {
        explicit Array(RecordedTicks* owner) : owner(owner) {}
        void AddTick(double, double bid, double, long bidSize, long, double, long, double, double, double,
                     double, double, double, double) override {
            std::lock_guard guard(owner->lock);
            owner->entries.emplace_back(bid, bidSize);
        }
        void ResetSlotPositions() override {}
        void ClearTicks() override {}
        int ExportToRequest(CRequestArray&, int row) override { return row; }
        void LoadTickLog() override {}
        void WriteTickLog() override {}
        // Holds no entries that a window would read.
        void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override { reader({}); }
        RecordedTicks* owner;
    };
    RecordedTicks() {
        SetIntradayStoreLinks({[this](const CString&, int) { return std::make_unique<Array>(this); },
                               [](int, const CString&) -> IQuoteIntradayHistory* { return nullptr; }});
    }
    ~RecordedTicks() { SetIntradayStoreLinks({}); }
    std::vector<std::pair<double, long>> Entries() {
        std::lock_guard guard(lock);
        return entries;
    }
    std::mutex lock;
    std::vector<std::pair<double, long>> entries;
};

TEST_F(IBStreamTest, ABidWithItsSizeIsOneIntradayEntryCarryingTheNewSize) {
    RecordedTicks recorded;
    options->SetLongOption(29, 3);  // bars of a length no backfill is asked for
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 10s)) << Log(kIB).ToUtf8();
    CQuote2* quote = Quote(L"IBM[SMART,STK,USD]");
    quote->EnableIntradayArray(true);
    const std::string id = MarketDataId("IBM");
    tws.Broadcast({"2", "6", id, "0", "100"});  // the bid size alone
    ASSERT_TRUE(WaitFor([&] { return quote->GetValue(123) == 100; }));
    tws.Broadcast({"1", "6", id, "1", "10.5", "300", "0"});  // a bid with its size
    tws.Broadcast({"1", "6", id, "1", "-1", "200", "0"});    // an unset bid with a size
    ASSERT_TRUE(WaitFor([&] { return quote->GetValue(123) == 200; }));
    EXPECT_EQ(recorded.Entries(), (std::vector<std::pair<double, long>>{{0, 100}, {10.5, 300}, {10.5, 200}}));
}

TEST_F(IBStreamTest, ClientIdInUseMovesTheNextConnectsToTheIdPlusOffsets) {
    int starts = 0;
    tws.SetReplier([&](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "71" && starts++ < 2) {
            reply.messages = {ErrorMessage(-1, 326, "Unable to connect as the client id is already in use.")};
            reply.close = true;
        }
        return reply;
    });
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 15s)) << Log(kIB).ToUtf8();
    const std::vector<TwsFields> startsSeen = tws.RequestsOf("71");
    ASSERT_EQ(startsSeen.size(), 3u);
    EXPECT_EQ(startsSeen[0][2], "8");
    EXPECT_EQ(startsSeen[1][2], "108");
    EXPECT_EQ(startsSeen[2][2], "109");
    EXPECT_TRUE(LogHolds(L"Error 3"));
}

TEST_F(IBStreamTest, AfterAnOutdatedWorkstationNoConnectForTheHoldThenItResumes) {
    FixClock();
    bool outdated = true;
    tws.SetReplier([&](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "71" && outdated) {
            outdated = false;
            reply.messages = {{"9", "1", "1"},
                              ErrorMessage(-1, 503, "The TWS is out of date and must be upgraded.")};
            reply.close = true;
        }
        return reply;
    });
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"Reconnect delayed due to TWS update"); }))
        << Log(kIB).ToUtf8();
    Sleep(300);
    EXPECT_EQ(tws.ConnectionCount(), 1u);
    jov::Clock::Advance(std::chrono::seconds(170));
    Sleep(300);
    EXPECT_EQ(tws.ConnectionCount(), 1u);
    EXPECT_FALSE(LogHolds(L"Reconnect resumed after TWS update"));
    jov::Clock::Advance(std::chrono::seconds(3));
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"Reconnect resumed after TWS update"); }));
    ASSERT_TRUE(tws.WaitForConnections(2, 10s));
    EXPECT_TRUE(tws.WaitForRequest("1", 1, 10s));
}

TEST_F(IBStreamTest, AnUnansweredProbeResetsTheConnectionAndReconnects) {
    FixClock();
    bool answer = true;
    tws.SetReplier([&](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "49" && answer) reply.messages = {{"49", "1", "1766050000"}};
        return reply;
    });
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 10s));
    jov::Clock::Advance(std::chrono::seconds(11));
    ASSERT_TRUE(tws.WaitForRequest("49", 1, 10s));  // answered: the next probe is 20 s on
    Sleep(300);                                     // the answer is read
    jov::Clock::Advance(std::chrono::seconds(11));
    Sleep(300);
    EXPECT_EQ(tws.RequestsOf("49").size(), 1u);
    answer = false;
    jov::Clock::Advance(std::chrono::seconds(10));
    ASSERT_TRUE(tws.WaitForRequest("49", 2, 10s));
    // The probe's deadline counts from when the thread sent it, which a loaded machine may
    // delay: the clock moves on a second at a time until the reset shows.
    jov::Clock::Advance(std::chrono::seconds(11));
    ASSERT_TRUE(WaitFor(
        [&] {
            if (LogHolds(L"Connection Reset 2")) return true;
            jov::Clock::Advance(std::chrono::seconds(1));
            return false;
        },
        20s))
        << Log(kIB).ToUtf8();
    ASSERT_TRUE(tws.WaitForConnections(2, 10s));
    EXPECT_TRUE(tws.WaitForRequest("1", 2, 10s));  // the quote subscribed again
    EXPECT_EQ(tws.RequestsOf("1")[1][2], "2");
}

TEST_F(IBStreamTest, DetachCancelsTheMarketData) {
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 10s));
    // The set drops the record and asks the thread to free it, as when no cell asks for it.
    Quote(L"IBM[SMART,STK,USD]")->removed = 1;
    quotes.FindQuoteSet(kIB)->GetStream()->FreeDroppedQuotes(1);
    ASSERT_TRUE(tws.WaitForRequest("2", 1, 5s));
    EXPECT_EQ(tws.RequestsOf("2")[0], (TwsFields{"2", "2", "1"}));
}

TEST_F(IBStreamTest, BackfillFillsTheIntradayArrayAndCompletesOnce) {
    options->SetLongOption(29, 5);
    AnswerBackfillWithBarsAt("09:35:00");
    auto ibm = Ask(L"IBM", kIB, {100});
    CQuote2* quote = AskForBackfill();
    ASSERT_NE(quote, nullptr);
    ASSERT_TRUE(tws.WaitForRequest("20", 1, 10s)) << Log(kIB).ToUtf8();
    const TwsFields history = tws.RequestsOf("20")[0];
    EXPECT_EQ(history[16], "5 mins");
    EXPECT_EQ(history[17], "10 D");
    EXPECT_EQ(history[19], "TRADES");
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"Intraday Backlog processing completed"); }))
        << Log(kIB).ToUtf8();
    EXPECT_TRUE(LogHolds(L"Send Backlog Request IBM[SMART,STK,USD]"));
    EXPECT_TRUE(LogHolds(L"Backlog Data Received IBM[SMART,STK,USD]"));
    EXPECT_EQ(quote->intradayBackfillPending.load(), 0);
    EXPECT_EQ(quote->backfillInFlight.load(), 0);
    Sleep(200);
    EXPECT_EQ(LogCount(L"Intraday Backlog processing completed"), 1);
    EXPECT_EQ(tws.RequestsOf("20").size(), 1u);
}

TEST_F(IBStreamTest, DayBackfillAsksForTodaysMinutesAndSettlesTheQuote) {
    AnswerBackfillWithBarsAt("09:31:00");
    auto ibm = Ask(L"IBM", kIB, {100});
    ASSERT_TRUE(tws.WaitForRequest("1", 1, 10s));
    CQuote2* quote = Quote(L"IBM[SMART,STK,USD]");
    quote->historyBackfillPending = 1;
    ::PostThreadMessage(quotes.FindQuoteSet(kIB)->GetStream()->GetThreadId(), kMsgStreamHistoryBacklog, 0, 0);
    ASSERT_TRUE(tws.WaitForRequest("20", 1, 10s)) << Log(kIB).ToUtf8();
    const TwsFields history = tws.RequestsOf("20")[0];
    EXPECT_EQ(history[16], "1 min");
    EXPECT_EQ(history[17], "2 D");
    EXPECT_EQ(history[18], "0");  // all hours
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"Intraday Backlog processing completed"); }))
        << Log(kIB).ToUtf8();
    EXPECT_EQ(quote->historyBackfillPending.load(), 0);
    EXPECT_EQ(quote->historyInFlight.load(), 0);
    EXPECT_EQ(tws.RequestsOf("20").size(), 1u);
}

TEST_F(IBStreamTest, PacingViolationPausesTheBackfillForItsWindow) {
    FixClock();
    tws.SetReplier([](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "9")
            reply.messages = {ContractData(request[2], "IBM", "INTL"), {"52", "1", request[2]}};
        if (request[0] == "20")
            reply.messages = {
                ErrorMessage(std::stol(request[1]), 162,
                             "Historical Market Data Service error message:Historical data request "
                             "pacing violation")};
        return reply;
    });
    auto ibm = Ask(L"IBM", kIB, {100});
    CQuote2* quote = AskForBackfill();
    ASSERT_NE(quote, nullptr);
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"Wait for further backlog processing due to pacing error"); }))
        << Log(kIB).ToUtf8();
    jov::Clock::Advance(std::chrono::seconds(600));
    Sleep(300);
    EXPECT_FALSE(LogHolds(L"processing resumed after pacing error"));
    EXPECT_EQ(tws.RequestsOf("20").size(), 1u);
    jov::Clock::Advance(std::chrono::seconds(5));
    ASSERT_TRUE(WaitFor([&] { return LogHolds(L"processing resumed after pacing error"); }));
    // The quote is asked for again once the pause is over.
    EXPECT_TRUE(tws.WaitForRequest("20", 2, 10s));
}

// The IB account holder with account data on (447 at 1), beside the streaming connection.
class IBAccountStreamTest : public IBStreamTest {
  protected:
    IBAccountStreamTest() {
        options->SetLongOption(kOptionIbAccountData, 1);
        options->InstallBrokerHolder(kIB, std::make_unique<CIBInfo>());
        holder = dynamic_cast<CIBInfo*>(options->GetBrokerHolder(kIB));
    }
    // Subscribes IBM, so that the streaming connection is up; false when it did not come.
    bool Connected() {
        ibm_ = Ask(L"IBM", kIB, {100});
        return tws.WaitForRequest("1", 1, 10s);
    }
    static const CPosition* PositionOf(const CAccountList& list, const CString& account, const CString& key) {
        return const_cast<CAccountList&>(list).FindPosition(account, key, false);
    }

    CIBInfo* holder = nullptr;

  private:
    std::unique_ptr<jov::test::CMemoryRequest> ibm_;
};

TEST_F(IBAccountStreamTest, ABegunRefreshAsksOnceFillsTheAccountsAndFinishesWhenBothStreamsEnd) {
    tws.SetAccountData({{"DU1", "IBM", "STK", "NYSE", "USD", "100", "141.5"},
                        {"DU1", "AAPL", "STK", "NASDAQ", "USD", "-5", "190.25"},
                        {"DU2", "MSFT", "STK", "", "USD", "3.5", "400"}},
                       {{"DU1", "TotalCashValue", "2500.75", "USD"},
                        {"DU1", "NetLiquidation", "15000", "USD"},
                        {"DU1", "BuyingPower", "50000", "USD"},
                        {"DU1", "NoSuchTag", "1", "USD"},
                        {"DU2", "InitMarginReq", "1000", "USD"}});
    ASSERT_TRUE(Connected()) << Log(kIB).ToUtf8();
    EXPECT_TRUE(tws.RequestsOf("61").empty());  // nothing is asked before a refresh is begun

    holder->BeginAccountRequest();
    ASSERT_TRUE(WaitFor([&] { return holder->refreshed.load(); })) << Log(kIB).ToUtf8();
    EXPECT_FALSE(holder->busy.load());
    const std::shared_ptr<CAccountList> accounts = holder->GetCurrentAccounts();
    ASSERT_EQ(accounts->CountAccounts(), 2);
    const CAccountInfo* du1 = accounts->FindOrAddAccount(L"DU1", false);
    ASSERT_NE(du1, nullptr);
    EXPECT_EQ(du1->cash, 2500.75);
    EXPECT_EQ(du1->netLiquidation.value, 15000);
    EXPECT_EQ(du1->ibTexts[IBTextTagIndex(L"BuyingPower")].value, L"50000");
    EXPECT_EQ(du1->buyingPower, 0);
    struct Expected {
        const wchar_t* account;
        const wchar_t* key;
        double quantity, purchasePrice, cost;
    };
    for (const Expected& e : {Expected{L"DU1", L"IBM[NYSE,STK,USD]", 100, 141.5, 14150},
                              Expected{L"DU1", L"AAPL[NASDAQ,STK,USD]", -5, 190.25, -951.25},
                              Expected{L"DU2", L"MSFT[,STK,USD]", 3.5, 400, 1400}}) {
        const CPosition* position = PositionOf(*accounts, e.account, e.key);
        ASSERT_NE(position, nullptr) << CString(e.key).ToUtf8();
        EXPECT_EQ(position->quantity.value, e.quantity);
        EXPECT_EQ(position->purchasePrice.value, e.purchasePrice);
        EXPECT_EQ(position->cost.value, e.cost);
    }
    EXPECT_EQ(accounts->FindOrAddAccount(L"DU2", false)->margin, 1000);

    // One position request and one summary request for the whole group with every kept tag,
    // both cancelled once answered, so later updates stay out of the next refresh.
    ASSERT_TRUE(tws.WaitForRequest("63", 1, 5s));
    ASSERT_TRUE(tws.WaitForRequest("64", 1, 5s));
    EXPECT_EQ(tws.RequestsOf("61"), (std::vector<TwsFields>{{"61", "1"}}));
    const std::vector<TwsFields> summary = tws.RequestsOf("62");
    ASSERT_EQ(summary.size(), 1u);
    const std::string id = summary[0].at(2);
    EXPECT_EQ(summary[0], (TwsFields{"62", "1", id, "All", IBAccountSummaryTags().ToUtf8()}));
    EXPECT_EQ(tws.RequestsOf("63"), (std::vector<TwsFields>{{"63", "1", id}}));
    EXPECT_NE(id, MarketDataId("IBM"));

    // The next refresh asks again and replaces the accounts with the workstation's new answer.
    tws.SetAccountData({{"DU1", "IBM", "STK", "NYSE", "USD", "50", "141.5"}},
                       {{"DU1", "TotalCashValue", "9", "USD"}});
    holder->BeginAccountRequest();
    ASSERT_TRUE(WaitFor([&] { return holder->refreshed.load(); }));
    ASSERT_TRUE(tws.WaitForRequest("61", 2, 5s));
    const std::shared_ptr<CAccountList> next = holder->GetCurrentAccounts();
    ASSERT_EQ(next->CountAccounts(), 1);
    EXPECT_EQ(PositionOf(*next, L"DU1", L"IBM[NYSE,STK,USD]")->quantity.value, 50);
    EXPECT_EQ(next->FindOrAddAccount(L"DU1", false)->cash, 9);
}

TEST_F(IBAccountStreamTest, WithoutABegunRefreshNothingIsAskedAndStrayAccountMessagesChangeNothing) {
    options->SetLongOption(kOptionIbAccountData, 0);
    ASSERT_TRUE(Connected()) << Log(kIB).ToUtf8();
    holder->BeginAccountRequest();  // account data off: no refresh begins
    const std::string id = MarketDataId("IBM");
    tws.Broadcast(
        {"61", "3", "DU9", "0", "IBM", "STK", "", "0", "", "", "NYSE", "USD", "IBM", "IBM", "7", "10"});
    tws.Broadcast({"62", "1"});
    tws.Broadcast({"63", "1", "0", "DU9", "TotalCashValue", "5", "USD"});
    tws.Broadcast({"64", "1", "0"});
    // A tick after them: once it has landed, the account messages have been handled.
    tws.Broadcast({"1", "6", id, "4", "77.5", "", "0"});
    ASSERT_TRUE(WaitFor([&] { return Quote(L"IBM[SMART,STK,USD]")->GetValue(100) == 77.5; }));
    EXPECT_TRUE(tws.RequestsOf("61").empty());
    EXPECT_TRUE(tws.RequestsOf("62").empty());
    EXPECT_EQ(holder->GetPendingAccounts().CountAccounts(), 0);
    EXPECT_FALSE(holder->refreshed.load());
}

// The workstation refuses the summary request, then the positions request: each time the
// refresh ends at once with the reason in the log (the holder waits on nothing), the requests are
// cancelled, and a later refresh the workstation answers fills the accounts.
TEST_F(IBAccountStreamTest, AnErrorAnswerToAnAccountRequestEndsTheRefresh) {
    std::atomic<int> refusals{0};
    tws.SetReplier([&](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "62" && refusals.load() == 0) {
            ++refusals;
            reply.messages = {
                {"4", "2", request[2], "321", "Error validating request.-'bA' : cause - bad group", ""}};
        } else if (request[0] == "61" && refusals.load() == 1) {
            ++refusals;
            reply.messages = {
                {"4", "2", "-1", "322", "Error processing request.-'positions' : cause - busy", ""}};
        }
        return reply;
    });
    tws.SetAccountData({{"DU1", "IBM", "STK", "NYSE", "USD", "100", "141.5"}},
                       {{"DU1", "TotalCashValue", "1", "USD"}});
    ASSERT_TRUE(Connected()) << Log(kIB).ToUtf8();
    for (int refused = 1; refused <= 2; ++refused) {
        holder->BeginAccountRequest();
        ASSERT_TRUE(WaitFor([&] { return refusals.load() == refused && !holder->busy.load(); }, 10s))
            << Log(kIB).ToUtf8();
        EXPECT_FALSE(holder->refreshed.load());
        ASSERT_TRUE(tws.WaitForRequest("64", static_cast<std::size_t>(refused), 5s));
    }
    EXPECT_TRUE(LogHolds(L"Account Data refresh failed: Error validating request"));
    EXPECT_TRUE(LogHolds(L"Account Data refresh failed: Error processing request"));
    EXPECT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 0);

    holder->BeginAccountRequest();
    ASSERT_TRUE(WaitFor([&] { return holder->refreshed.load(); })) << Log(kIB).ToUtf8();
    EXPECT_EQ(PositionOf(*holder->GetCurrentAccounts(), L"DU1", L"IBM[NYSE,STK,USD]")->quantity.value, 100);
}

TEST_F(IBAccountStreamTest, AConnectionLostBeforeTheAnswerAsksAgainOnTheNextConnection) {
    std::atomic<int> positionRequests{0};
    tws.SetReplier([&](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "61" && positionRequests++ == 0) reply.close = true;
        return reply;
    });
    tws.SetAccountData({{"DU1", "IBM", "STK", "NYSE", "USD", "100", "141.5"}},
                       {{"DU1", "TotalCashValue", "1", "USD"}});
    ASSERT_TRUE(Connected()) << Log(kIB).ToUtf8();
    holder->BeginAccountRequest();
    ASSERT_TRUE(WaitFor([&] { return holder->refreshed.load(); }, 20s)) << Log(kIB).ToUtf8();
    EXPECT_EQ(positionRequests.load(), 2);
    EXPECT_GE(tws.ConnectionCount(), 2u);
    EXPECT_EQ(PositionOf(*holder->GetCurrentAccounts(), L"DU1", L"IBM[NYSE,STK,USD]")->quantity.value, 100);
}

TEST(IBWrapperTest, GenericTickListsFollowTheSecurityType) {
    EXPECT_STREQ(CIBWrapper::GenericTicksFor(L""), "100,101,105,106,165,225,236,293,294,295,318,411,456");
    EXPECT_STREQ(
        CIBWrapper::GenericTicksFor(L"FUT"),
        "100, 101, 105, 106, 165, 225, 232, 233, 236, 293, 294, 295, 318, 375, 411,456, 586, 587, 588, 595, "
        "614, 619, 623");
    EXPECT_STREQ(CIBWrapper::GenericTicksFor(L"CASH"),
                 "100, 101, 105, 106, 165, 233, 236, 293, 294, 295, 411");
    EXPECT_STREQ(CIBWrapper::GenericTicksFor(L"CMDTY"), "100,101, 105, 106,165");
}

TEST(IBWrapperTest, BackfillBarsAreStampedWithTheirEndAndEmptyBarsDropped) {
    CIBWrapper wrapper(nullptr);
    wrapper.PendingHistoric = std::make_unique<CIBHistoricRequest>();
    wrapper.PendingHistoric->barMinutes = 5;
    wrapper.PendingHistoric->backlogBars = std::make_unique<std::vector<CIntradayBackfillBar>>();
    CIBBar bar;
    bar.time = "20261217  09:30:00";
    bar.open = bar.high = bar.low = bar.close = 10;
    bar.volume = "100";
    wrapper.historicalData(1, bar);
    CIBBar empty;
    empty.time = "20261217  09:35:00";
    wrapper.historicalData(1, empty);
    const auto& bars = *wrapper.PendingHistoric->backlogBars;
    ASSERT_EQ(bars.size(), 1u);
    // 2026-12-17 is serial 46373; 09:35 is 575 minutes into the day.
    EXPECT_NEAR(bars[0].time, 46373 + 575 / 1440.0, 1e-9);
    EXPECT_EQ(bars[0].barVolume, 100);
}

}  // namespace

namespace {

// A history-pool wrapper on a message thread that is never started: its job runs on the test's
// thread.
class IBHistoryWrapperTest : public ::testing::Test {
  protected:
    IBHistoryWrapperTest() {
        state_ = HistoricSymbolState(L'D', L"IBM", 1004);
        thread_.StartRetrieval(1004, &state_);
        wrapper_.HistoricRequests.File(7, nullptr);
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread_.GetRetrieval(); }
    static CIBBar Bar(const char* time, double close) {
        CIBBar bar;
        bar.time = time;
        bar.open = bar.high = bar.low = bar.close = close;
        bar.volume = "1000";
        return bar;
    }

    HistoricSymbolState state_;
    CMsgThreadBase thread_;
    CIBWrapper wrapper_{nullptr, &thread_};
};

TEST_F(IBHistoryWrapperTest, DailyBarsGoToTheRetrievalAndTheEndCompletesTheJob) {
    wrapper_.historicalData(7, Bar("20240327", 191.75));
    wrapper_.historicalData(7, Bar("20240324", 190));  // a Sunday of the past: kept, and noted
    EXPECT_FALSE(thread_.IsDone());
    wrapper_.historicalDataEnd(7, "", "");
    EXPECT_TRUE(thread_.IsDone());
    ASSERT_TRUE(Retrieval().barSet);
    EXPECT_EQ(Retrieval().barSet->sourceId, 1004);
    EXPECT_TRUE(wrapper_.WeekendBarSeen);
    ASSERT_GE(Retrieval().barSet->BarCount(), 1);
    EXPECT_EQ(Retrieval().barSet->Bars().back()->close, 191.75);
}

TEST_F(IBHistoryWrapperTest, ErrorsEndTheJobWithTheirMarks) {
    struct Case {
        int code;
        const char* text;
        bool repeat;
        bool connectionFailed, invalidSymbol;
    };
    const Case cases[] = {
        {162, "Historical data request pacing violation", false, true, false},
        {162, "HMDS query returned no data: IBM@SMART Trades", false, false, false},
        {162, "HMDS query returned no data: IBM@SMART Trades", true, false, true},
        {162, "Some other failure", false, true, false},
        {200, "No security definition has been found for the request", false, false, true},
    };
    for (const Case& c : cases) {
        HistoricSymbolState state(L'D', L"IBM", 1004);
        CMsgThreadBase thread;
        thread.StartRetrieval(1004, &state);
        CIBWrapper wrapper(nullptr, &thread);
        wrapper.HistoricRequests.File(7, nullptr);
        if (c.repeat) {
            wrapper.error(7, c.code, c.text);
            wrapper.HistoricRequests.File(7, nullptr);
        }
        wrapper.error(7, c.code, c.text);
        EXPECT_TRUE(thread.IsDone()) << c.code << " " << c.text;
        ASSERT_TRUE(thread.GetRetrieval()->barSet) << c.text;
        EXPECT_EQ(thread.GetRetrieval()->barSet->ConnectionFailed, c.connectionFailed) << c.text;
        EXPECT_EQ(thread.GetRetrieval()->barSet->InvalidSymbol, c.invalidSymbol) << c.text;
        EXPECT_TRUE(wrapper.HistoricRequests.Empty()) << c.text;
    }
}

}  // namespace
