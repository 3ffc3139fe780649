// Interactive Brokers quotes as a user meets them in jovsheet, with the engine started by COM
// and a fake trading workstation on 127.0.0.1: the last price follows the workstation's ticks,
// the name comes from the contract details, and a symbol the workstation does not know is not
// found. (Every formula family against the TWS API reference's messages:
// ib_conformance_road_test.cpp.)

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/providers/ib/ib_settings.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/peers/fake_tws_server.h"

namespace {

using jov::test::FakeTwsServer;
using jov::test::ProgramProcess;
using jov::test::TwsFields;
using namespace std::chrono_literals;

TwsFields ContractData(const std::string& id, const std::string& symbol, const std::string& longName) {
    return {"10",   id,       symbol, "STK",  "",           "0",         "",          "SMART",      "USD",
            symbol, "NMS",    symbol, "8314", "0.01",       "",          "ACTIVETIM", "SMART,NYSE", "1",
            "0",    longName, "NYSE", "",     "Technology", "Computers", "Software",  "US/Eastern"};
}

class IBRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        // The workstation knows IBM: its details and a last price answer the subscription.
        tws_.SetReplier([this](const TwsFields& request) {
            FakeTwsServer::Reply reply;
            if (request[0] == "49") reply.messages = {{"49", "1", "1766050000"}};  // the keep-alive probe
            if (request.size() < 5) return reply;
            const bool known = request[4] == "IBM";
            if (request[0] == "9" && known)
                reply.messages = {ContractData(request[2], "IBM", "INTL BUSINESS MACHINES"),
                                  {"52", "1", request[2]}};
            if (request[0] == "1" && known) {
                ibmId_ = request[2];
                reply.messages = {{"1", "6", request[2], "4", "141.25", "100", "0"}};
            }
            // Daily history: three days of bars around 2024-03-28.
            if (request[0] == "20" && request.size() > 4 && request[3] == "IBM") {
                reply.messages = {{"17",    request[1], "20240326", "20240329", "3",      "20240326",
                                   "190.1", "191",      "189.5",    "190.5",    "1000",   "190.4",
                                   "10",    "20240327", "190.5",    "192",      "190",    "191.75",
                                   "1100",  "191.2",    "11",       "20240328", "191.75", "193",
                                   "191",   "190.96",   "1200",     "191.9",    "12"}};
            }
            if (request[0] == "1" && !known)
                reply.messages = {{"4", "2", request[2], "200",
                                   "No security definition has been found for the request", ""}};
            return reply;
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetLongOption(kOptionIbPort, tws_.Port());
            options.SetLongOption(kOptionIbClientId, 31);
            options.SetLongOption(kOptionIbHistoryClientId, 32);
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }

    FakeTwsServer tws_;
    std::string ibmId_;
};

TEST_F(IBRoadTest, LastPriceIsTheWorkstationsAndFollowsItsTicks) {
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"IBM\",\"IB\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t141.25", 60s)) << Diagnosis(watch);
    ASSERT_FALSE(ibmId_.empty());
    tws_.Broadcast({"1", "6", ibmId_, "4", "142.5", "200", "0"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t142.5", 30s)) << Diagnosis(watch);
    EndWatch(watch);

    // One session, started with the stored client id, on the pinned version.
    ASSERT_EQ(tws_.Offers().size(), 1u);
    EXPECT_EQ(tws_.Offers()[0], "v176..176 +PACEAPI");
    EXPECT_EQ(tws_.RequestsOf("71").at(0), (TwsFields{"71", "2", "31", ""}));
}

TEST_F(IBRoadTest, NameComesFromTheContractDetailsAndAnUnknownSymbolIsNotFound) {
    ProgramProcess name(JOVSHEET_PROGRAM, {"--watch", "=jovName(\"IBM\",\"IB\")"});
    ASSERT_TRUE(WaitForShown(name, "A1\tINTL BUSINESS MACHINES", 60s)) << Diagnosis(name);
    EndWatch(name);

    ProgramProcess missing(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"NOSUCH\",\"IB\")"});
    ASSERT_TRUE(WaitForShown(missing, "A1\t#N/A", 60s)) << Diagnosis(missing);
    EndWatch(missing);
}

}  // namespace
