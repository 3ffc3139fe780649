// The EODHD window as a user meets it on a desktop: from the tray menu "View Data" > "EOD
// Historical Data" it lists the symbols the engine's EODHD updater loaded from a fake EODHD
// server's exchange list; choosing TEST.US, whose fundamentals a formula had fetched, shows its
// description (as plain text) and its quarterly balance sheet; Retrieve on NEW.US, which no
// formula asked for, has the engine fetch its history, after which a close formula typed into
// jovsheet answers from the stored history at once.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr const char* kKey = "eodhd-window-road-key-5c08";
// "View Data": the eight windows every engine lists, then "EOD Historical Data" (no Norgate).
constexpr int kEodhdDataItem = 8;
// Where the user left the window last time, so that its three panes have room.
constexpr const wchar_t* kPlacement = L"10,10,1010,740,1,1,0";
constexpr int kNewLastDay = 45352;  // 2024-03-01

std::string ReadData(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// EODHD's end-of-day answer (End-of-Day Historical Stock Market Data API, fmt=csv) of NEW.US.
constexpr const char* kNewHistory =
    "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
    "2024-02-29,41.5,42.2,41.1,41.9,41.9,1200300\n"
    "2024-03-01,42.0,42.8,41.7,42.64,42.64,1350200\n";
constexpr const char* kNewSplitAdjusted =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-29,41.5,42.2,41.1,41.9,1200300\n"
    "2024-03-01,42.0,42.8,41.7,42.64,1350200\n";
class EODHDWindowRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/user/", HttpAnswer::Text(200, ReadData("user_account.json")));
        fake_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("exchanges_list.json")));
        fake_.Route("/api/exchange-symbol-list/US",
                    HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                          R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"},)"
                                          R"({"Code":"NEW","Name":"New Listing Corp","Country":"USA",)"
                                          R"("Exchange":"NYSE","Currency":"USD","Type":"Common Stock"}])"));
        fake_.Route("/api/fundamentals/TEST.US",
                    HttpAnswer::Text(200, ReadData("fundamentals_test_us.json")));
        fake_.SetFallback([](const jov::test::HttpRequestSeen& request) {
            const auto starts = [&](const char* path) { return request.target.rfind(path, 0) == 0; };
            if (starts("/api/eod/NEW.US")) return HttpAnswer::Text(200, kNewHistory);
            if (starts("/api/technical/NEW.US")) return HttpAnswer::Text(200, kNewSplitAdjusted);
            return HttpAnswer::Text(200, "[]");
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(904, Wide(fake_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide(kKey));
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(251, 1);    // EODHD history: its items in the tray menu
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(292, 1);    // fundamentals with the history
            options.SetLongOption(264, 1);    // no Norgate items
            CRegKey placement;
            ASSERT_EQ(
                placement.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\EODHD DataView2"),
                ERROR_SUCCESS);
            placement.SetStringValue(L"FloatingDetails", kPlacement);
        });
    }
    static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    std::size_t Requests(const std::string& prefix) const {
        std::size_t count = 0;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            count += request.target.rfind(prefix, 0) == 0;
        return count;
    }
    std::string Asked() const {
        std::string asked;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests()) asked += request.target + "\n";
        return asked;
    }
    // Clicks at a point of the window, then copies what has the focus with Ctrl+A and Ctrl+C.
    std::string CopyAt(int x, int y) {
        desktop_.ClickAt(rect_[0] + x, rect_[1] + y, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChordHeld({"Control_L", "a"}, 300ms);
        desktop_.PressChordHeld({"Control_L", "c"}, 300ms);
        return desktop_.ClipboardText(1s).value_or("");
    }
    // A right click at a point of the window and the item of its menu chosen by keys.
    bool ChooseFromContextMenu(int x, int y, const std::vector<std::string>& keys) {
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            desktop_.ClickAt(rect_[0] + x, rect_[1] + y, 3);
            menu = desktop_.FindPopupMenu(2s);
        }
        if (!menu) return false;
        for (const std::string& key : keys) {
            desktop_.PressChord({key});
            std::this_thread::sleep_for(150ms);
        }
        return desktop_.WaitUntilHidden(menu, 5s);
    }
    static std::string Close() {
        return "=jovhClose(\"NEW.US\"," + std::to_string(kNewLastDay) + ",\"EODHD\")";
    }
    void PressKeys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            desktop_.PressChord({key});
            std::this_thread::sleep_for(200ms);
        }
    }

    jov::test::FakeHttpServer fake_;
    int rect_[4] = {};
};

TEST_F(EODHDWindowRoadTest, TheListedSymbolsShowWhatWasStoredAndRetrieveFetchesANewSymbolsHistory) {
    // Formulas ask for TEST.US: its history fetches its fundamentals and the updater stores its
    // company row.
    {
        jov::test::ProgramProcess name(
            JOVSHEET_PROGRAM,
            {"--watch", "=jovhClose(\"TEST.US\",45352,\"EODHD\")", "=jovhName(\"TEST.US\",\"EODHD\")"});
        ASSERT_TRUE(Shown(name, "A2\tTest Company Inc", 90s)) << name.OutputSoFar() << Output();
    }

    // The window opens once the updater runs, on the first listed symbol.
    unsigned long window = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] { return (window = OpenFromViewData(kEodhdDataItem, "EODHD Symbols - NEW.US - Summary")) != 0; },
        60s))
        << Output();
    ASSERT_TRUE(desktop_.WindowRect(window, rect_));
    std::this_thread::sleep_for(1s);
    const int width = rect_[2] - rect_[0];
    // The list takes three sevenths of the width, the tree one, the tabs the rest.
    const int listX = width / 7, treeX = width * 3 / 7 + 80, tabsX = width * 5 / 7;
    // Under the toolbar and the list's two header lines, the first row; the tree's first row.
    constexpr int kFirstRowY = 107, kSecondRowY = 132, kTreeTopY = 67;

    // The list of the fake's symbols, copied.
    const std::string listed = CopyAt(listX, kFirstRowY);
    EXPECT_NE(listed.find("New Listing Corp"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Test Company Inc"), std::string::npos) << listed;

    // TEST.US, the second row: its description as plain text (the updater stored the provider's
    // "&amp;" as the character it stands for).
    desktop_.ClickAt(rect_[0] + listX, rect_[1] + kSecondRowY, 1);
    ASSERT_NE(desktop_.FindWindow("EODHD Symbols - TEST.US - Summary", 20s), 0u);
    ASSERT_TRUE(ChooseFromContextMenu(tabsX, 200, {"Down", "Down", "Return"}));  // "Select All"
    ASSERT_TRUE(ChooseFromContextMenu(tabsX, 200, {"Down", "Return"}));          // "Copy"
    const std::string description = desktop_.ClipboardText(2s).value_or("");
    EXPECT_EQ(description, "Microsoft Corporation develops & supports software.");

    // The tree by keys: "Financials", its "Quarterly", then "Balance Sheet".
    desktop_.ClickAt(rect_[0] + treeX, rect_[1] + kTreeTopY, 1);
    PressKeys({"Home", "minus", "Down", "minus", "Down", "Right", "Down", "Right", "Down"});
    ASSERT_NE(desktop_.FindWindow("EODHD Symbols - TEST.US - Balance Sheet(Q)", 20s), 0u) << Output();
    const std::string quarters = CopyAt(tabsX, 200);
    // Both quarters' total assets, the newest first.
    EXPECT_LT(quarters.find("337411000000"), quarters.find("353514000000")) << quarters;
    EXPECT_NE(quarters.find("353514000000"), std::string::npos) << quarters;
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_eodhd_window.png"));

    // Retrieve on NEW.US, the first row: the engine fetches its history.
    desktop_.ClickAt(rect_[0] + listX, rect_[1] + kFirstRowY, 1);
    ASSERT_NE(desktop_.FindWindow("EODHD Symbols - NEW.US - Balance Sheet(Q)", 20s), 0u);
    ASSERT_TRUE(ChooseFromContextMenu(listX, kFirstRowY,
                                      {"Down", "Down", "Down", "Return"}));  // "Retrieve", the third item
    const auto historyAsked = [&] { return Requests("/api/eod/NEW.US") + Requests("/api/technical/NEW.US"); };
    ASSERT_TRUE(jov::test::WaitFor([&] { return historyAsked() > 0; }, 60s)) << Asked() << Output();

    // Once stored (a script's one-shot value shows it), the close answers a watched formula from
    // the stored history at once, without "#Fetch".
    std::string oneShot;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            oneShot = jov::test::RunToEnd(JOVSHEET_PROGRAM, {Close()}, "", 60s).out;
            return oneShot == "42.64\n";
        },
        90s))
        << oneShot << Output();
    jov::test::ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", Close()});
    EXPECT_TRUE(Shown(watch, "A1\t42.64", 60s)) << watch.OutputSoFar() << Output();
    EXPECT_EQ(watch.OutputSoFar().find("#Fetch"), std::string::npos) << watch.OutputSoFar();
}

// Opened for the first time, with no place of its own stored, the window comes wide enough for
// the list and the tabs beside a tree whose every label shows whole, inside the work area.
TEST_F(EODHDWindowRoadTest, OpenedForTheFirstTimeTheWindowIsWideEnoughForItsWholeTree) {
    {
        CRegKey placement;
        ASSERT_EQ(placement.Open(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\EODHD DataView2"),
                  ERROR_SUCCESS);
        ASSERT_EQ(placement.DeleteValue(L"FloatingDetails"), ERROR_SUCCESS);
    }
    unsigned long window = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] { return (window = OpenFromViewData(kEodhdDataItem, "EODHD Symbols - NEW.US - Summary")) != 0; },
        60s))
        << Output();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(desktop_.WindowRect(window, rect_));
    int area[4] = {};
    desktop_.WorkArea(area);
    // Wider than the 500 pixels its opener asks for: the list and the tabs at 250 each beside the
    // tree's labels and the bars.
    EXPECT_GT(rect_[2] - rect_[0], 600);
    EXPECT_GE(rect_[0], area[0]);
    EXPECT_GE(rect_[1], area[1]);
    EXPECT_LE(rect_[2], area[2]);
    EXPECT_LE(rect_[3], area[3]);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_eodhd_first_size.png"));
}

}  // namespace
