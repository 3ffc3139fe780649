// The bridge's status topic typed into jovsheet: jovTrace(Type) goes through RTD to the bridge
// started by COM, beside the engine, and its type selects what the cell shows. Type 0 is the
// number of data topics the bridge holds; a type without a meaning of its own draws a new
// number in 1 to 1000 at every delivery, the range the formula promises whatever the largest
// number of the system's generator.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/sheet_watch.h"

namespace {

using jov::test::SheetWatch;
using namespace std::chrono_literals;

class TraceRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        StartEngine(JOV_ENGINE_PROGRAM, [](CGlobalOptions&) {});
    }
};

TEST_F(TraceRoadTest, TheTypeSelectsWhatTheStatusTopicShows) {
    SheetWatch watch(JOVSHEET_PROGRAM, {"=jovTrace(50)", "=jovTrace(0)", "=jovPrice(\"AAPL\",\"EODHD\")"},
                     SheetWatch::Input::CommandLine);
    // Twenty draws: each delivery brings the status topics, and the bridge delivers while it
    // holds one.
    const auto draws = [&] {
        std::set<std::string> shown(watch.History("A1").begin(), watch.History("A1").end());
        shown.erase("#jov");
        return shown;
    };
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (draws().size() < 20 && std::chrono::steady_clock::now() < deadline) watch.Read(1s);
    ASSERT_GE(draws().size(), 20u) << watch.Transcript();
    for (const std::string& text : draws()) {
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        EXPECT_TRUE(end && *end == '\0' && number >= 1 && number <= 1000) << text << "\n"
                                                                          << watch.Transcript();
    }
    // Type 0: the one data topic, the price (the status topics are not data topics).
    EXPECT_EQ(watch.Cell("A2"), "1") << watch.Transcript();
    for (const std::string& text : watch.History("A2"))
        EXPECT_TRUE(text == "#jov" || text == "1") << watch.Transcript();
    watch.Process().Signal(SIGTERM);
    EXPECT_NE(watch.Process().WaitForExit(10s), -1);
}

}  // namespace
