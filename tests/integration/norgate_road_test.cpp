// The road of Norgate data as a user walks it in jovsheet: the engine started by COM on a test
// Norgate installation, with the fake bridge library found by its name (libjovpdu.so on the
// library path). The Norgate thread mirrors the fake's databases; the name comes from the US
// table, the close through the bridge's threaded history functions, the membership from the
// constituents table.

#include <gtest/gtest.h>

#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/norgate_installation.h"
#include "tests/support/norgate/fake_norgate_data.h"

namespace {

using jov::test::ProgramProcess;
using namespace std::chrono_literals;

class NorgateRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        CFakeNorgateData data;
        data.Initialised("Fake Norgate Road 2.1").Database(2, 45001.0).Database(3, 45000.0);
        data.Asset(3, 900, "$SPX", "S&P 500");
        data.Asset(2, 101, "MSFT", "Microsoft Corporation", {{"exchange", "NASDAQ"}});
        data.Asset(2, 102, "AAPL", "Apple Inc");
        data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "1"}});
        data.Line("member", {{"id", "101"}, {"symbol", "MSFT"}});
        data.Line("bar", {{"asset", "101"}, {"date", "45351"}, {"close", "407.25"}, {"volume", "1000"}});
        data.Line("bar", {{"asset", "101"}, {"date", "45352"}, {"close", "415.5"}, {"volume", "1200"}});
        data.Write();
        jov::test::InstallFakeNorgate();
        StartEngine(JOV_ENGINE_PROGRAM, [](CGlobalOptions&) {});
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }
};

}  // namespace

TEST_F(NorgateRoadTest, NameCloseAndIndexMembershipComeThroughTheBridge) {
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhName(\"MSFT\", \"NORGATE-US\")",
                                            "=jovhClose(\"MSFT\", 45352, \"NORGATE-US\")",
                                            "=jovhIsMemberOfIndex(\"MSFT\", \"$SPX\", 0, \"NORGATE-US\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\tMicrosoft Corporation", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A3\t1", 30s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A2\t415.5", 30s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_NE(EngineLog().find("Norgate Interface Connected - Fake Norgate Road 2.1"), std::string::npos)
        << EngineLog();
}

// The function wrapper passes Value 1's text with the request, "0" for a number: a wrapped
// membership asked with a number names the index "0", which holds no one, and never the
// memberships of every index.
TEST_F(NorgateRoadTest, AWrappedMembershipWithANumberForTheIndexAsksForTheIndexNamedZero) {
    ProgramProcess watch(JOVSHEET_PROGRAM,
                         {"--watch", "=jovhIsMemberOfIndex(\"MSFT\", \"$SPX\", 0, \"NORGATE-US\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\t1", 60s)) << Diagnosis(watch);
    EndWatch(watch);
    // The memberships are loaded now: a plain call answers at once with what they hold.
    const jov::test::ProgramRun wrapped = jov::test::RunToEnd(
        JOVSHEET_PROGRAM, {"=jovFx(\"jovhIsMemberOfIndex\", \"MSFT\", \"NORGATE-US\", 0, 0)"}, "", 60s);
    EXPECT_TRUE(wrapped.Ended(0)) << wrapped.err;
    EXPECT_EQ(wrapped.out, "0\n") << wrapped.err << EngineLog();
}
