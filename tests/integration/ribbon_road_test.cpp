// The add-in's ribbon commands as users reach them, every piece a real process. At a terminal:
// `jovsheet --watch` lists the ribbon's controls, pauses and resumes the bridge's updates while
// a live price moves at a fake EODHD on 127.0.0.1 (through the engine and the bridge), forces a
// refresh, and sets the update frequency by answering the dialog's questions. On a desktop of
// the test's own (Xvfb with openbox): `jovsheet --watch --ribbon` shows the JOV tab as a window,
// whose Pause is drawn pressed after a click, and whose update-frequency dialog takes only what
// its number field takes, typed or pasted, and sends nothing on Escape; the live price comes
// meanwhile.

#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/settings/global_options_lite.h"
#include "platform/ui/ribbon_tab_window.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/integration/sheet_watch.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ProgramProcess;
using jov::test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr seconds kAnswerLimit{60};

// Options 76 and 77 as the add-in stored them.
long StoredOption(int id) {
    CGlobalOptionsLite options;
    options.Initialize();
    return options.GetLong(id);
}

// A `jovsheet --watch` a user types into: its lines read as they come, a cell's line apart from
// a command's.
class WatchedSheet {
  public:
    explicit WatchedSheet(std::vector<std::string> arguments)
        : process_(JOV_SHEET_PROGRAM, std::move(arguments)) {}

    void Type(const std::string& line) { process_.WriteInput(line + "\n"); }
    // Reads lines until one equals `line` (true) or the time is up.
    bool WaitForLine(const std::string& line, milliseconds limit = kAnswerLimit) {
        const auto until = Clock::now() + limit;
        for (;;) {
            for (; seen_ < lines_.size(); ++seen_)
                if (lines_[seen_] == line) {
                    ++seen_;
                    return true;
                }
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            ReadFor(std::min(left, milliseconds(200)));
        }
    }
    // Reads what came within the time; the values the first cell showed meanwhile, in order.
    std::vector<std::string> CellValuesWithin(milliseconds wait) {
        const std::size_t from = lines_.size();
        const auto until = Clock::now() + wait;
        while (Clock::now() < until) ReadFor(std::chrono::duration_cast<milliseconds>(until - Clock::now()));
        std::vector<std::string> values;
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (std::optional<std::string> value = CellValue(lines_[i])) values.push_back(*value);
        seen_ = lines_.size();
        return values;
    }
    // The first cell's latest value.
    std::string Cell() const {
        for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
            if (std::optional<std::string> value = CellValue(*it)) return *value;
        return {};
    }
    // Reads until the first cell shows the value (true) or the time is up.
    bool WaitForCell(const std::string& value, milliseconds limit = kAnswerLimit) {
        const auto until = Clock::now() + limit;
        while (Cell() != value) {
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            ReadFor(std::min(left, milliseconds(200)));
        }
        seen_ = lines_.size();
        return true;
    }
    ProgramProcess& Process() { return process_; }
    std::string Transcript() {
        return "printed:\n" + process_.OutputSoFar() + "standard error:\n" + process_.ErrorSoFar();
    }

  private:
    // The sheet's one cell: its first value alone on its line, the later ones beside "A1"; a
    // command's lines are the controls' texts.
    static std::optional<std::string> CellValue(const std::string& line) {
        if (line.rfind("A1\t", 0) == 0) return line.substr(3);
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '#'))
            return line;
        return std::nullopt;
    }
    void ReadFor(milliseconds wait) {
        const std::string line = process_.ReadLine(wait);
        if (!line.empty()) lines_.push_back(line);
    }

    ProgramProcess process_;
    std::vector<std::string> lines_;
    std::size_t seen_ = 0;
};

class RibbonRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(jov::test::UseFakeEodhd(provider_.BaseUrl(), L"eodhd-ribbon-key", 1));
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        for (const char* program : {JOV_BRIDGE_PROGRAM, JOV_ENGINE_PROGRAM})
            for (pid_t pid : jov::test::ProcessesOfHome(home_, program)) jov::test::EndEngine(pid);
    }
    std::size_t Bridges() const { return jov::test::ProcessesOfHome(home_, JOV_BRIDGE_PROGRAM).size(); }
    // The engine's start-up (its history sources' checks) ends with changes that make the
    // bridge deliver every topic once, paused or not: the road pauses once the engine's log has
    // been quiet for a while.
    void WaitUntilTheEngineIsQuiet() {
        std::string before = jov::test::ReadTextFile(home_ / "engine.out");
        auto quietSince = Clock::now();
        const auto until = Clock::now() + kAnswerLimit;
        while (Clock::now() - quietSince < seconds(3) && Clock::now() < until) {
            std::this_thread::sleep_for(milliseconds(250));
            std::string now = jov::test::ReadTextFile(home_ / "engine.out");
            if (now != before) {
                before = std::move(now);
                quietSince = Clock::now();
            }
        }
    }

    std::filesystem::path home_;
    jov::test::EodhdQuoteFake provider_;
};

TEST_F(RibbonRoadTest, TheRibbonsCommandsPauseRefreshResumeAndSetTheFrequencyFromTheTerminal) {
    WatchedSheet sheet({"--watch"});
    sheet.Type(":commands");
    for (const char* line : {"tab JOV (hidden)", "    Refresh All - Refresh all JOV formulae",
                             "    Pause (not pressed) - Pause / Resume",
                             "    Adjust Update Frequency - Adjust Update Frequency", "    Help - Help"})
        ASSERT_TRUE(sheet.WaitForLine(line)) << line << "\n" << sheet.Transcript();

    // Before any formula: nothing is sent (no bridge starts), and the toggle shows pressed.
    sheet.Type(":pause");
    ASSERT_TRUE(sheet.WaitForLine("Pause: pressed")) << sheet.Transcript();
    sheet.Type(":commands");
    ASSERT_TRUE(sheet.WaitForLine("    Pause (pressed) - Pause / Resume")) << sheet.Transcript();
    EXPECT_EQ(Bridges(), 0u) << "a command reached a bridge before any formula";

    provider_.SetPrice("190.25");
    sheet.Type("=jovPrice(\"AAPL\",\"EODHD\")");
    ASSERT_TRUE(sheet.WaitForCell("190.25")) << sheet.Transcript();
    EXPECT_EQ(Bridges(), 1u);
    WaitUntilTheEngineIsQuiet();

    // Paused by the bridge (its answer 2 draws the toggle pressed): the cell stays while the
    // provider's price moves and the engine polls it every second.
    sheet.Type(":pause");
    ASSERT_TRUE(sheet.WaitForLine("Pause: pressed")) << sheet.Transcript();
    provider_.SetPrice("191.50");
    EXPECT_TRUE(sheet.CellValuesWithin(seconds(6)).empty()) << sheet.Transcript();
    EXPECT_EQ(sheet.Cell(), "190.25");

    // Refresh All while paused: the bridge delivers every topic once, and asks again.
    const std::size_t requests = provider_.RequestCount();
    sheet.Type(":refresh");
    ASSERT_TRUE(sheet.WaitForLine("Refresh All: clicked")) << sheet.Transcript();
    ASSERT_TRUE(sheet.WaitForCell("191.5")) << sheet.Transcript();
    EXPECT_TRUE(WaitFor([&] { return provider_.RequestCount() > requests; }));
    provider_.SetPrice("192.75");
    EXPECT_TRUE(sheet.CellValuesWithin(seconds(4)).empty()) << "still paused\n" << sheet.Transcript();

    // Resumed (the bridge answers 1: the toggle is released), the cell moves again.
    sheet.Type(":resume");
    ASSERT_TRUE(sheet.WaitForLine("Pause: not pressed")) << sheet.Transcript();
    ASSERT_TRUE(sheet.WaitForCell("192.75")) << sheet.Transcript();

    // The frequency dialog's questions at the terminal: 5 seconds, stored.
    sheet.Type(":frequency");
    sheet.Type("5");
    sheet.Type("y");
    ASSERT_TRUE(sheet.WaitForLine("Adjust Update Frequency: clicked")) << sheet.Transcript();
    EXPECT_NE(sheet.Process().ErrorSoFar().find("Update every ... seconds (0 = no delay) [0]: "),
              std::string::npos);
    EXPECT_NE(sheet.Process().ErrorSoFar().find("Store setting? (y/n) [n]: "), std::string::npos);
    EXPECT_EQ(StoredOption(76), 5);
    EXPECT_EQ(StoredOption(77), 1);
    // The bridge took 1030 with 5: it tells of new values at most every five seconds or so, so
    // a price that moves every quarter second shows a few times in twelve seconds (an update
    // each second without it).
    std::atomic<bool> moving{true};
    std::thread mover([&] {
        for (int cents = 0; moving.load(); ++cents) {
            provider_.SetPrice("193." + std::to_string(10 + cents % 90));
            std::this_thread::sleep_for(milliseconds(250));
        }
    });
    const std::vector<std::string> shown = sheet.CellValuesWithin(seconds(12));
    moving.store(false);
    mover.join();
    EXPECT_LE(shown.size(), 4u) << sheet.Transcript();

    sheet.Process().Signal(SIGTERM);
    EXPECT_NE(sheet.Process().WaitForExit(seconds(15)), -1);
}

// The Help button opens the help beside the loader through the desktop's opener, and says so on
// the standard error when there is none (and no desktop for a box).
TEST_F(RibbonRoadTest, HelpOpensTheShippedHelpOrSaysThatNothingOpensIt) {
    const std::filesystem::path index =
        std::filesystem::path(JOV_SHEET_PROGRAM).parent_path() / "help" / "index.html";
    ASSERT_TRUE(std::filesystem::exists(index)) << index;
    {
        jov::test::FakeOpener opener;
        WatchedSheet sheet({"--watch"});
        sheet.Type(":help");
        ASSERT_TRUE(sheet.WaitForLine("Help: clicked")) << sheet.Transcript();
        const std::string opened = opener.WaitForOpened(seconds(10));
        ASSERT_FALSE(opened.empty()) << sheet.Transcript();
        EXPECT_EQ(std::filesystem::canonical(opened), std::filesystem::canonical(index));
        sheet.Process().Signal(SIGTERM);
        sheet.Process().WaitForExit(seconds(15));
    }
    const std::string path = getenv("PATH");
    setenv("PATH", (home_ / "no-opener").string().c_str(), 1);
    WatchedSheet sheet({"--watch"});
    setenv("PATH", path.c_str(), 1);
    sheet.Type(":help");
    ASSERT_TRUE(sheet.WaitForLine("Help: clicked")) << sheet.Transcript();
    EXPECT_TRUE(WaitFor([&] {
        return sheet.Process().ErrorSoFar().find("No program that opens pages was found") !=
               std::string::npos;
    })) << sheet.Transcript();
    sheet.Process().Signal(SIGTERM);
    sheet.Process().WaitForExit(seconds(15));
}

// --- On a desktop -------------------------------------------------------------------------------

class RibbonDesktopRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.StartWithWindowManager()) GTEST_SKIP() << desktop_.Failure();
        // The first value sent starts the bridge, which starts the engine on this desktop: its
        // Schwab sign-in window would stand over the sheet's windows.
        ASSERT_TRUE(jov::test::UseFakeEodhd(provider_.BaseUrl(), L"eodhd-ribbon-key", 1));
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        ASSERT_TRUE(jov::test::TurnSchwabOff());
        ASSERT_EQ(jov::test::RegisterEngineForCom(JOV_ENGINE_PROGRAM, home_), S_OK);
        // The dialog's box starts checked, so that OK stores what the field holds.
        CGlobalOptionsLite options;
        options.Initialize();
        options.SetLong(77, 1);
    }
    // The engine and the bridge that the sheet's commands started (the desktop's own programs
    // end with it).
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        for (const char* program : {JOV_BRIDGE_PROGRAM, JOV_ENGINE_PROGRAM})
            for (pid_t pid : jov::test::ProcessesOfHome(home_, program)) jov::test::EndEngine(pid);
    }

    // Waits for the window, puts the pointer on it (its focus) and gives the toolkit a moment.
    unsigned long Await(const std::string& title) {
        const unsigned long window = desktop_.FindWindow(title, seconds(20));
        if (window) {
            desktop_.PointAt(window);
            std::this_thread::sleep_for(milliseconds(700));
        }
        return window;
    }
    void Shot(unsigned long window, const std::string& name) {
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, name));
    }
    // The middle of the n-th visible button of the tab's one group, on the screen.
    void ButtonMiddle(unsigned long window, int index, int count, int& x, int& y) {
        int rect[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(window, rect));
        using jov::ui::RibbonTabWindow;
        const int width = rect[2] - rect[0];
        const int button =
            (width - 2 * RibbonTabWindow::kMargin - (count - 1) * RibbonTabWindow::kGap) / count;
        x = rect[0] + RibbonTabWindow::kMargin + index * (button + RibbonTabWindow::kGap) + button / 2;
        y = rect[1] + RibbonTabWindow::kMargin + RibbonTabWindow::kMinButtonHeight / 2;
    }
    std::vector<std::uint32_t> ButtonPixels(unsigned long window, int index, int count) {
        int x = 0;
        int y = 0;
        ButtonMiddle(window, index, count, x, y);
        const int rect[4] = {x - 20, y - 20, x + 20, y + 20};
        return desktop_.ScreenPixels(rect);
    }
    void ClickButton(unsigned long window, int index, int count) {
        int x = 0;
        int y = 0;
        ButtonMiddle(window, index, count, x, y);
        desktop_.ClickAt(x, y, 1);
    }
    // The dialog is laid out in the dialog units of its template (232 by 110); its up-down
    // control stands at 91, 41, 11 wide and 14 high.
    void ClickArrow(unsigned long dialog, bool up) {
        int rect[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(dialog, rect));
        const double unitX = (rect[2] - rect[0]) / 232.0;
        const double unitY = (rect[3] - rect[1]) / 110.0;
        desktop_.ClickAt(rect[0] + static_cast<int>(96.5 * unitX),
                         rect[1] + static_cast<int>((up ? 44.5 : 51.5) * unitY), 1);
        std::this_thread::sleep_for(milliseconds(200));
    }
    std::size_t Bridges() const { return jov::test::ProcessesOfHome(home_, JOV_BRIDGE_PROGRAM).size(); }

    std::filesystem::path home_;
    jov::test::EodhdQuoteFake provider_;
    jov::test::VirtualDesktop desktop_;
};

TEST_F(RibbonDesktopRoadTest, TheTabsWindowDrawsPauseAsTheAddinAnswersAndItsDialogKeepsTheFieldsRules) {
    WatchedSheet sheet({"--watch", "--ribbon"});
    const unsigned long tab = Await("JOV");
    ASSERT_NE(tab, 0u) << sheet.Transcript();
    Shot(tab, "jovsheet_ribbon_tab.png");
    // Refresh All, Pause, Adjust Update Frequency and Help: Disconnect is never shown.
    constexpr int kButtons = 4;
    const std::vector<std::uint32_t> released = ButtonPixels(tab, 1, kButtons);
    ASSERT_FALSE(released.empty());
    ClickButton(tab, 1, kButtons);
    EXPECT_TRUE(WaitFor([&] { return ButtonPixels(tab, 1, kButtons) != released; }, seconds(10)))
        << "Pause is not drawn pressed";
    Shot(tab, "jovsheet_ribbon_tab_paused.png");
    sheet.Type(":commands");
    ASSERT_TRUE(sheet.WaitForLine("    Pause (pressed) - Pause / Resume")) << sheet.Transcript();

    // Escape: the dialog closes and nothing is sent (no bridge starts) or stored.
    ClickButton(tab, 2, kButtons);
    unsigned long dialog = Await("JOV Update Frequency");
    ASSERT_NE(dialog, 0u) << sheet.Transcript();
    Shot(dialog, "jovsheet_update_frequency.png");
    ASSERT_TRUE(desktop_.TypeText("7"));
    desktop_.PressChord({"Escape"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(dialog, seconds(10)));
    std::this_thread::sleep_for(seconds(1));
    EXPECT_EQ(Bridges(), 0u);
    EXPECT_EQ(StoredOption(76), 0);

    // While the window's loop serves the sheet, a live price comes through the bridge and the
    // engine, and the tab is now one the spreadsheet shows.
    sheet.Type("=jovPrice(\"AAPL\",\"EODHD\")");
    ASSERT_TRUE(sheet.WaitForCell("190.25")) << sheet.Transcript();
    provider_.SetPrice("191.50");
    ASSERT_TRUE(sheet.WaitForCell("191.5")) << sheet.Transcript();
    sheet.Type(":commands");
    ASSERT_TRUE(sheet.WaitForLine("tab JOV")) << sheet.Transcript();

    // Signs, points and letters are refused, and a fourth digit: OK stores 123 (and sends it).
    ClickButton(tab, 2, kButtons);
    dialog = Await("JOV Update Frequency");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(desktop_.TypeText("-.a1234"));
    std::this_thread::sleep_for(milliseconds(300));
    Shot(dialog, "jovsheet_update_frequency_typed.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(dialog, seconds(10)));
    EXPECT_TRUE(WaitFor([] { return StoredOption(76) == 123; })) << StoredOption(76);
    EXPECT_TRUE(WaitFor([&] { return Bridges() == 1; })) << "1030 went to the bridge";

    // "12a4" pasted over the field leaves 124.
    const std::filesystem::path text = home_ / "clipboard.txt";
    std::ofstream(text) << "12a4";
    ProgramProcess clipboard(JOV_CLIPBOARD_PEER, {"own", text.string()});
    ASSERT_NE(desktop_.FindWindow("Clipboard Peer", seconds(20)), 0u);
    ClickButton(tab, 2, kButtons);
    dialog = Await("JOV Update Frequency");
    ASSERT_NE(dialog, 0u);
    desktop_.PressChord({"Control_L", "a"});
    desktop_.PressChord({"Control_L", "v"});
    std::this_thread::sleep_for(milliseconds(300));
    Shot(dialog, "jovsheet_update_frequency_pasted.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(dialog, seconds(10)));
    EXPECT_TRUE(WaitFor([] { return StoredOption(76) == 124; })) << StoredOption(76);
    clipboard.Signal(SIGTERM);
    clipboard.WaitForExit(seconds(10));

    // The up-down control's arrows step the field: twice up and once down from 124.
    ClickButton(tab, 2, kButtons);
    dialog = Await("JOV Update Frequency");
    ASSERT_NE(dialog, 0u) << sheet.Transcript();
    ClickArrow(dialog, true);
    ClickArrow(dialog, true);
    ClickArrow(dialog, false);
    Shot(dialog, "jovsheet_update_frequency_stepped.png");
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(desktop_.WaitUntilHidden(dialog, seconds(10)));
    EXPECT_TRUE(WaitFor([] { return StoredOption(76) == 125; })) << StoredOption(76) << sheet.Transcript();

    sheet.Process().Signal(SIGTERM);
    EXPECT_NE(sheet.Process().WaitForExit(seconds(15)), -1);
    EXPECT_TRUE(jov::test::ToolkitComplaints(sheet.Process().ErrorSoFar()).empty()) << sheet.Transcript();
}

// Help that cannot open the page says so in a box on the desktop, as the engine's Help Topics
// does, where the user clicked: not on a terminal that may not be in sight. With no program to
// open pages the box comes at once; with an opener that finds no browser, once it gave up. Its OK
// takes it away and the tab's window serves on.
TEST_F(RibbonDesktopRoadTest, HelpThatCannotOpenThePageSaysSoInABox) {
    for (const bool openerGivesUp : {false, true}) {
        SCOPED_TRACE(openerGivesUp ? "an opener that gives up" : "no opener");
        const std::string path = getenv("PATH");
        std::unique_ptr<jov::test::FakeOpener> opener;
        if (openerGivesUp)
            opener = std::make_unique<jov::test::FakeOpener>(3);
        else
            setenv("PATH", (home_ / "no-opener").string().c_str(), 1);
        WatchedSheet sheet({"--watch", "--ribbon"});
        setenv("PATH", path.c_str(), 1);
        const unsigned long tab = Await("JOV");
        ASSERT_NE(tab, 0u) << sheet.Transcript();
        constexpr int kButtons = 4;
        ClickButton(tab, 3, kButtons);
        const unsigned long box = desktop_.FindAnotherWindow("JOV", tab, seconds(20));
        ASSERT_NE(box, 0u) << "no box\n" << sheet.Transcript();
        if (opener) {
            EXPECT_FALSE(opener->WaitForOpened().empty());
        }
        Shot(box, openerGivesUp ? "jovsheet_help_opener_gave_up.png" : "jovsheet_help_not_opened.png");
        EXPECT_EQ(sheet.Process().ErrorSoFar().find("The page cannot be opened"), std::string::npos)
            << "the box went to the terminal as well\n"
            << sheet.Transcript();
        desktop_.PointAt(box);
        desktop_.PressChord({"Return"});
        EXPECT_TRUE(desktop_.WaitUntilHidden(box, seconds(10)));
        sheet.Type(":commands");
        EXPECT_TRUE(sheet.WaitForLine("    Help - Help")) << sheet.Transcript();
        sheet.Process().Signal(SIGTERM);
        EXPECT_NE(sheet.Process().WaitForExit(seconds(15)), -1);
        EXPECT_TRUE(jov::test::ToolkitComplaints(sheet.Process().ErrorSoFar()).empty()) << sheet.Transcript();
    }
}

}  // namespace
