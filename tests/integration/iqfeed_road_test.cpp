// IQFeed as a user meets it in jovsheet, with the engine started by COM and a fake local IQFeed
// client on 127.0.0.1: a live quote that moves with the client's level-1 lines, a symbol the
// client does not know, an admin connection the client closes, every formula family against the
// client's lines as DTN documents them (tests/data/iqfeed), and a client the engine started
// that stops when asked to.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "platform/win/registry_key.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/formula_table.h"
#include "tests/integration/iqfeed_client_lines.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_iqfeed_client.h"
#include "tests/support/process_table.h"

namespace {

using jov::test::FormulaTable;
using jov::test::IQFeedLine;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

class IQFeedRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void Start(const std::function<void(CGlobalOptions&)>& store = [](CGlobalOptions&) {}) {
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            store(options);
            // The client's port settings, as the client keeps them: texts under its own key.
            CRegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kIQFeedStartupKey), ERROR_SUCCESS);
            key.SetStringValue(L"AdminPort", Wide(std::to_string(client_.Admin().Port())));
            key.SetStringValue(L"LookupPort", Wide(std::to_string(client_.Lookup().Port())));
            key.SetStringValue(L"Level1Port", Wide(std::to_string(client_.Level1().Port())));
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }
    bool WaitForLevel1(const std::string& part, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (client_.Level1Bytes().find(part) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        return client_.Level1Bytes().find(part) != std::string::npos;
    }

    jov::test::FakeIQFeedClient client_;
};

TEST_F(IQFeedRoadTest, LiveQuoteIsBusyThenFollowsTheLevel1Lines) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM,
                         {"--watch", "=jovPrice(\"MSFT\",\"IQFEED\")", "=jovPrice(\"XYZ\",\"IQFEED\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\tBusy...", 60s)) << Diagnosis(watch);
    ASSERT_TRUE(WaitForLevel1("wXYZ\n", 60s)) << Diagnosis(watch);
    ASSERT_TRUE(WaitForLevel1("wMSFT\n", 5s)) << Diagnosis(watch);
    client_.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "420.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitForShown(watch, "A1\t420.5", 30s)) << Diagnosis(watch);
    // A later line moves the cell; a line cut across two chunks is applied once, whole.
    const std::string line = IQFeedLine({{1, "MSFT"}, {2, "421.75"}, {62, "C"}});
    client_.Level1().BroadcastRaw(line.substr(0, 25));
    std::this_thread::sleep_for(300ms);
    client_.Level1().BroadcastRaw(line.substr(25));
    ASSERT_TRUE(WaitForShown(watch, "A1\t421.75", 30s)) << Diagnosis(watch);
    client_.Level1().BroadcastRaw("n,XYZ\n");
    ASSERT_TRUE(WaitForShown(watch, "A2\t#N/A", 30s)) << Diagnosis(watch);
    EndWatch(watch);
}

TEST_F(IQFeedRoadTest, AnAdminConnectionTheClientClosesIsOpenedAgainAndQuotesKeepMoving) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"MSFT\",\"IQFEED\")"});
    ASSERT_TRUE(WaitForLevel1("wMSFT\n", 60s)) << Diagnosis(watch);
    auto registrations = [&] {
        int count = 0;
        for (const std::string& line : client_.Admin().ReceivedLines())
            count += line == "S,SET CLIENT NAME,JOV";
        return count;
    };
    ASSERT_EQ(registrations(), 1);
    client_.Admin().CloseAll();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (registrations() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(registrations(), 2) << Diagnosis(watch);
    client_.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "64.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitForShown(watch, "A1\t64.5", 30s)) << Diagnosis(watch);
    EndWatch(watch);
}

using jov::test::IQFeedClientLines;

TEST_F(IQFeedRoadTest, EveryFormulaFamilyShowsTheClientsDocumentedLines) {
    client_.SetWatchReply("IBM", IQFeedClientLines("level1_watch_ibm.txt"));
    client_.SetHistoryReply("HDX", IQFeedClientLines("history_daily_ibm.txt"));
    client_.SetHistoryReply("HWX", IQFeedClientLines("history_weekly_ibm.txt"));
    client_.SetHistoryReply("HMX", IQFeedClientLines("history_monthly_ibm.txt"));
    client_.SetHistoryReply("HID", IQFeedClientLines("backfill_minutes_ibm.txt"));
    Start([](CGlobalOptions& options) {
        // One-minute intraday bars: a quote's ring is backfilled from the client's minute bars.
        options.SetLongOption(29, 1);
    });
    // The trade's stamp is its date and time of day, 2024-03-28 15:59:58.123456; the
    // fundamental dates are whole days (45360 is 2024-03-09, 45330 2024-02-08). Day numbers of
    // the bars: 45377 is 2024-03-26, 45369 the week of 2024-03-18, 45323 February 2024.
    const FormulaTable table({
        // The summary update.
        {R"(=jovPrice("IBM","IQFEED"))", "191.35"},
        {R"(=jovLastSize("IBM","IQFEED"))", "100"},
        {R"(=jovTradeTime("IBM","IQFEED"))", "45379.6666449474"},
        {R"(=jovBid("IBM","IQFEED"))", "191.34"},
        {R"(=jovAsk("IBM","IQFEED"))", "191.36"},
        {R"(=jovBidSize("IBM","IQFEED"))", "300"},
        {R"(=jovAskSize("IBM","IQFEED"))", "200"},
        {R"(=jovOpen("IBM","IQFEED"))", "190.6"},
        {R"(=jovHigh("IBM","IQFEED"))", "192.3"},
        {R"(=jovLow("IBM","IQFEED"))", "190.4"},
        {R"(=jovPreviousClose("IBM","IQFEED"))", "190.5"},
        {R"(=jovVolume("IBM","IQFEED"))", "3410000"},
        {R"(=jovChange("IBM","IQFEED"))", "0.85"},
        {R"(=jovRange("IBM","IQFEED"))", "1.9"},
        {R"(=jovSpread("IBM","IQFEED"))", "0.02"},
        {R"(=jovVWAP("IBM","IQFEED"))", "191.2"},
        {R"(=jovPreviousDaysVolume("IBM","IQFEED"))", "3900000"},
        {R"(=jovNoOfTradesToday("IBM","IQFEED"))", "41250"},
        {R"(=jovChangeFromOpen("IBM","IQFEED"))", "0.75"},
        // The fundamental message.
        {R"(=jovName("IBM","IQFEED"))", "INTERNATIONAL BUSINESS MACHINES"},
        {R"(=jovPricePerEarnings("IBM","IQFEED"))", "22.14"},
        {R"(=jov52WeekHigh("IBM","IQFEED"))", "199.18"},
        {R"(=jov52WeekLow("IBM","IQFEED"))", "120.55"},
        {R"(=jovYield("IBM","IQFEED"))", "3.48"},
        {R"(=jovDividendAmount("IBM","IQFEED"))", "1.66"},
        {R"(=jovDividendRate("IBM","IQFEED"))", "6.64"},
        {R"(=jovDividendPayDate("IBM","IQFEED"))", "45360"},
        {R"(=jovExDividendDate("IBM","IQFEED"))", "45330"},
        {R"(=jovEarningsPerShare("IBM","IQFEED"))", "8.14"},
        {R"(=jovBeta("IBM","IQFEED"))", "0.71"},
        {R"(=jovSharesOutstanding("IBM","IQFEED"))", "916316"},
        {R"(=jovSecurityType("IBM","IQFEED"))", "EQUITY"},
        {R"(=jovExchange("IBM","IQFEED"))", "NYSE"},
        // Daily, weekly and monthly history.
        {R"(=jovhClose("IBM",45379,"IQFEED"))", "190.96"},
        {R"(=jovhOpen("IBM",45377,"IQFEED"))", "190.1"},
        {R"(=jovhHigh("IBM",45378,"IQFEED"))", "191.9"},
        {R"(=jovhVolume("IBM",45378,"IQFEED"))", "3300000"},
        {R"(=jovhwClose("IBM",45369,"IQFEED"))", "191.72"},
        {R"(=jovhmLow("IBM",45323,"IQFEED"))", "182.6"},
        // The quote's intraday ring, backfilled from the minute bars: the newest bar last.
        {R"(=jovIntraPrice("IBM",0,"IQFEED"))", "191.35"},
        {R"(=jovIntraHigh("IBM",0,"IQFEED"))", "191.4"},
        {R"(=jovIntraPrice("IBM",-2,"IQFEED"))", "191"},
    });
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    ASSERT_TRUE(watch.Started());
    EXPECT_EQ(table.TypeAndWait(watch, 90s), "") << Diagnosis(watch);
    EndWatch(watch);
    bool askedDaily = false;
    for (const std::string& command : client_.LookupCommands())
        askedDaily |= command.rfind("HDX,IBM,", 0) == 0;
    EXPECT_TRUE(askedDaily);
}

TEST_F(IQFeedRoadTest, AClientTheEngineStartedIsStartedOnceHoldsNothingOfItAndStopsWhenAskedTo) {
    // No client answers: the engine starts the one its launch setting names.
    const jov::test::ClosedPort nobody;
    StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
        options.SetStringOption(950, L"sleep 120");
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kIQFeedStartupKey), ERROR_SUCCESS);
        for (const wchar_t* name : {L"AdminPort", L"LookupPort", L"Level1Port"})
            key.SetStringValue(name, Wide(std::to_string(nobody.Port())));
    });
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"MSFT\",\"IQFEED\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\tBusy...", 60s)) << Diagnosis(watch);
    const pid_t engine = jov::test::RegisteredEnginePid(home_);
    ASSERT_GT(engine, 0);
    std::vector<pid_t> started;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((started = jov::test::ChildrenNamed(engine, "sleep")).empty() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(started.empty()) << Diagnosis(watch);
    const pid_t client = started.front();
    // A client that is still starting (its ports not open yet) is not started a second time,
    // however many pauses of the unanswered port pass (1, 2 and 4 s, then longer).
    std::this_thread::sleep_for(9s);
    EXPECT_EQ(jov::test::ChildrenNamed(engine, "sleep").size(), 1u) << Diagnosis(watch);
    // The client holds none of the engine's connections (libcurl opens them without
    // close-on-exec), and the engine's threads block the stop signals, which the client must not.
    EXPECT_EQ(jov::test::OpenDescriptorLinks(client).find("socket:"), std::string::npos)
        << jov::test::OpenDescriptorLinks(client);
    ASSERT_EQ(kill(client, SIGTERM), 0);
    bool ended = false;
    for (int i = 0; i < 200 && !(ended = jov::test::IsGoneOrZombie(client)); ++i)
        std::this_thread::sleep_for(50ms);
    if (!ended) kill(client, SIGKILL);
    EXPECT_TRUE(ended) << "the client took no SIGTERM";
    EndWatch(watch);
}

}  // namespace
