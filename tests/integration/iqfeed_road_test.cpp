// IQFeed as a user meets it in jovsheet, with the engine started by COM and a fake local IQFeed
// client on 127.0.0.1: a live quote that moves with the client's level-1 lines, a symbol the
// client does not know, an admin connection the client closes, and a daily close from the
// client's history reply.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "platform/win/registry_key.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_iqfeed_client.h"

namespace {

using jov::test::IQFeedLine;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

class IQFeedRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void Start() {
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions&) {
            // The client's port settings, as the client keeps them: texts under its own key.
            CRegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kIQFeedStartupKey), ERROR_SUCCESS);
            key.SetStringValue(L"AdminPort", Wide(std::to_string(client_.Admin().Port())));
            key.SetStringValue(L"LookupPort", Wide(std::to_string(client_.Lookup().Port())));
            key.SetStringValue(L"Level1Port", Wide(std::to_string(client_.Level1().Port())));
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" + EngineLog();
    }
    bool WaitForLevel1(const std::string& part, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (client_.Level1Bytes().find(part) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        return client_.Level1Bytes().find(part) != std::string::npos;
    }

    jov::test::FakeIQFeedClient client_;
};

TEST_F(IQFeedRoadTest, LiveQuoteIsBusyThenFollowsTheLevel1Lines) {
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"MSFT\",\"IQFEED\")", "=jovPrice(\"XYZ\",\"IQFEED\")"});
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
        for (const std::string& line : client_.Admin().ReceivedLines()) count += line == "S,SET CLIENT NAME,JOV";
        return count;
    };
    ASSERT_EQ(registrations(), 1);
    client_.Admin().CloseAll();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (registrations() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    ASSERT_EQ(registrations(), 2) << Diagnosis(watch);
    client_.Level1().BroadcastRaw(IQFeedLine({{1, "MSFT"}, {2, "64.5"}, {62, "C"}}));
    ASSERT_TRUE(WaitForShown(watch, "A1\t64.5", 30s)) << Diagnosis(watch);
    EndWatch(watch);
}

TEST_F(IQFeedRoadTest, DailyCloseComesFromTheClientsHistoryReply) {
    client_.SetHistoryReply("HDX", {"C,LH,2024-03-01,181.10,178.20,179.90,180.40,5123400,0,",
                                    "C,LH,2024-03-04,183.00,180.50,180.90,182.75,4987000,0,"});
    Start();
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhClose(\"IBM\", 45355, \"IQFEED\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t182.75", 90s)) << Diagnosis(watch);
    EndWatch(watch);
    bool asked = false;
    for (const std::string& command : client_.LookupCommands()) asked = asked || command.rfind("HDX,IBM,", 0) == 0;
    EXPECT_TRUE(asked);
}

}  // namespace
