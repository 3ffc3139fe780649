// Symbols added without a worksheet: on a virtual desktop the user opens "Add Symbols" from the
// engine's tray menu, types two symbols and presses Apply; the fake EODHD server is asked for
// both at the next poll with no formula open, and a formula typed into jovsheet afterwards gets
// the price at once.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

// EODHD's real-time CSV: the column heading, then one line per symbol.
std::string CsvLine(const std::string& code, const std::string& price) {
    return code + ",1700000000,0,410.5,412.25,409.75," + price + ",21234567,410,1.1,0.3\n";
}
constexpr const char* kCsvHeading =
    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";

class AddSymbolRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"eodhd-add-key", 1));
        ASSERT_TRUE(jov::test::TurnSchwabOff());
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"DEF_DATASOURCE", L"EODHD");
        // Long enough that no second poll can come between the poll that follows Apply and the
        // formula's answer: that answer must come from what the poll left.
        setenv("JOV_TEST_POLL_SECONDS", "20", 1);
        // One symbol goes in the path and the others in the query: both answered whichever leads.
        const std::string both = kCsvHeading + CsvLine("MSFT.US", "415.75") + CsvLine("AAPL.US", "190.25");
        fake_.Route("/api/real-time/MSFT.US", HttpAnswer::Text(200, both));
        fake_.Route("/api/real-time/AAPL.US", HttpAnswer::Text(200, both));
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << Output();
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        watch_.reset();
        if (engine_) {
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(10s);
        }
    }
    std::string Output() const { return jov::test::ReadTextFile(home_ / "engine.out"); }
    bool QuotePollNamed(const std::string& code) const {
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            if (request.target.find("/api/real-time/") != std::string::npos &&
                request.target.find(code) != std::string::npos)
                return true;
        return false;
    }
    std::size_t QuotePolls() const {
        std::size_t polls = 0;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            if (request.target.find("/api/real-time/") != std::string::npos) ++polls;
        return polls;
    }

    std::filesystem::path home_;
    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(AddSymbolRoadTest, AppliedSymbolsArePolledAndAFormulaGetsThePriceAtOnce) {
    // The menu needs the engine's data document, which comes a little after the icon.
    unsigned long menu = 0;
    for (int attempt = 0; attempt < 20 && !menu; ++attempt) {
        desktop_.Click(desktop_.TrayIcons().front(), 3);
        menu = desktop_.FindPopupMenu(1s);
    }
    ASSERT_NE(menu, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(menu, rect));
    // "Add Symbols" is the third of nine rows.
    const int row = (rect[3] - rect[1]) / 9;
    desktop_.ClickAt((rect[0] + rect[2]) / 2, rect[1] + 2 * row + row / 2, 1);
    const unsigned long dialog = desktop_.FindWindow("JOV Add Symbol", 10s);
    ASSERT_NE(dialog, 0u) << Output();
    std::this_thread::sleep_for(300ms);
    for (const char* key : {"m", "s", "f", "t", "comma", "space", "a", "a", "p", "l"})
        desktop_.PressChord({key});
    desktop_.SaveScreenshot(dialog, "add_symbol_dialog.png");
    desktop_.PressChord({"Alt_L", "a"});  // Apply
    // The real-time poll after Apply asks both (the provider's other endpoints name them too).
    ASSERT_TRUE(jov::test::WaitFor([&] { return QuotePollNamed("MSFT") && QuotePollNamed("AAPL"); }, 60s))
        << "requests " << fake_.RequestCount() << "\n"
        << Output();
    const std::size_t pollsBefore = QuotePolls();

    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovPrice(\"MSFT\",\"EODHD\")\n");
    EXPECT_EQ(watch_->ReadLine(30s), "#jov");
    EXPECT_TRUE(watch_->WaitForLine("A1\t415.75", 10s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_EQ(QuotePolls(), pollsBefore) << "the formula was answered by a fresh poll";
}

}  // namespace
