// The "Stats" of the EODHD and FMP windows as a user meets them on a desktop: formulas typed into
// jovsheet have the engine fetch a symbol's fundamentals (EODHD) or its company profile (FMP)
// from a fake server answering in the provider's documented shape; the window from the tray
// menu, on that symbol, then shows in its "Stats" the stored name, exchange, currency, market
// capitalisation and beta, each value read by a click on it, Ctrl+A and Ctrl+C; a value the
// provider never sent shows nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/option_ids.h"
#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

// "View Data": the eight windows every engine lists, then the provider's (no Norgate; only one
// of the two providers on).
constexpr int kProviderDataItem = 8;
// Where the user left the window last time, so that its panes have room.
constexpr const wchar_t* kPlacement = L"10,10,1010,740,1,1,0";
// From the window's corner: the middle of the tree's first row and the tree's row height, and
// the Stats list's value column and rows (under the tab strip; each row as high as the list
// draws it).
constexpr int kTreeTopY = 57, kTreeRowHeight = 23;
constexpr int kValueX = 950, kFirstListRowY = 70, kListRowHeight = 22;

std::string ReadData(const std::string& provider, const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + provider + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A number as the list shows it ("3,019,131,338,752.00"), without its grouping.
double NumberShown(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return std::strtod(text.c_str(), nullptr);
}

class ProviderStatsRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void TearDown() override {
        watch_.reset();
        DesktopEngineRoadTest::TearDown();
    }
    // The placement of the window's section, so that it opens where the test expects it.
    static void PlaceWindow(const wchar_t* section) {
        CRegKey placement;
        ASSERT_EQ(placement.Create(HKEY_CURRENT_USER,
                                   (L"Software\\Vantrell JOV\\JOVEng1\\" + std::wstring(section)).c_str()),
                  ERROR_SUCCESS);
        placement.SetStringValue(L"FloatingDetails", kPlacement);
    }
    // Formulas in a watching jovsheet until the line shows (the provider's rows are stored then).
    void Watch(const std::vector<std::string>& formulas, const std::string& line) {
        std::vector<std::string> arguments{"--watch"};
        arguments.insert(arguments.end(), formulas.begin(), formulas.end());
        watch_ = std::make_unique<ProgramProcess>(JOVSHEET_PROGRAM, arguments);
        ASSERT_TRUE(watch_->Started());
        ASSERT_TRUE(Shown(*watch_, line, 120s)) << watch_->OutputSoFar() << Output();
    }
    // The window from "View Data", on its first listed symbol, then its tree by keys to "Stats"
    // (the root "Summary" row opened, its second child).
    void OpenStats(const std::string& caption) {
        unsigned long window = 0;
        const bool opened = jov::test::WaitFor(
            [&] { return (window = OpenFromViewData(kProviderDataItem, caption + " - Summary")) != 0; }, 60s);
        if (!opened) desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "road_stats_window_unopened.png"));
        ASSERT_TRUE(opened) << Output();
        ASSERT_TRUE(desktop_.WindowRect(window, rect_));
        window_ = window;
        std::this_thread::sleep_for(1s);
        // Before any click the keyboard is in the symbol list: Ctrl+A and Ctrl+C copy its rows.
        desktop_.PointAt(window);
        const std::string symbol = caption.substr(caption.rfind(' ') + 1);
        std::string listed;
        EXPECT_TRUE(CopiedWithoutClick(
            [&](const std::string& text) { return text.rfind(symbol + "\t", 0) == 0; }, listed, 20s))
            << "[" << listed << "]";
        const int treeX = (rect_[2] - rect_[0]) * 3 / 7 + 60;
        bool onStats = false;
        for (int attempt = 0; attempt < 3 && !onStats; ++attempt) {
            // The root "Summary" opened by Right (once open, Right only steps into it), then its
            // "Stats" row clicked.
            desktop_.ClickAt(rect_[0] + treeX, rect_[1] + kTreeTopY, 1);
            std::this_thread::sleep_for(300ms);
            desktop_.PressChord({"Right"});
            std::this_thread::sleep_for(300ms);
            desktop_.ClickAt(rect_[0] + treeX + 20, rect_[1] + kTreeTopY + 2 * kTreeRowHeight, 1);
            onStats = desktop_.FindWindow(caption + " - Stats", 5s) == window;
        }
        ASSERT_TRUE(onStats) << Output();
        std::this_thread::sleep_for(500ms);
    }
    // The text of the list's row (0 the first, the "General" heading), read as a user copies
    // it: a click on its value, then Ctrl+A and Ctrl+C in the value's box.
    std::string ValueOfRow(int row) {
        const int y = rect_[1] + kFirstListRowY + row * kListRowHeight + kListRowHeight / 2;
        desktop_.ClickAt(rect_[0] + kValueX, y, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChordHeld({"Control_L", "a"}, 200ms);
        desktop_.PressChordHeld({"Control_L", "c"}, 200ms);
        return desktop_.ClipboardText(2s).value_or("");
    }
    // Whether the value of the list's row shows nothing on the screen: every pixel of the value's
    // cell, clear of its edges, is of one colour.
    bool ValueShowsBlank(int row) {
        const int middle = rect_[1] + kFirstListRowY + row * kListRowHeight + kListRowHeight / 2;
        const int cell[4] = {rect_[0] + kValueX - 12, middle - 6, rect_[0] + kValueX + 40, middle + 6};
        const std::vector<std::uint32_t> pixels = desktop_.ScreenPixels(cell);
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                              [&](std::uint32_t p) { return p == pixels.front(); });
    }
    // Folds the group whose heading is at the row (a click on its label, then Left).
    void FoldGroupAt(int row) {
        const int y = rect_[1] + kFirstListRowY + row * kListRowHeight + kListRowHeight / 2;
        desktop_.ClickAt(rect_[0] + kValueX - 200, y, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({"Left"});
        std::this_thread::sleep_for(300ms);
    }
    void Shot(const std::string& name) {
        desktop_.SaveScreenshot(window_, jov::test::ReviewShotPath(home_, name + ".png"));
    }

    std::unique_ptr<ProgramProcess> watch_;
    unsigned long window_ = 0;
    int rect_[4] = {};
};

// EODHD: TEST.US's fundamentals (fundamentals_test_us.json, the Fundamental Data API's answer).
class EODHDStatsRoadTest : public ProviderStatsRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/user/", HttpAnswer::Text(200, ReadData("eodhd", "user_account.json")));
        fake_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadData("eodhd", "exchanges_list.json")));
        fake_.Route("/api/exchange-symbol-list/US",
                    HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                          R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"}])"));
        fake_.Route("/api/fundamentals/TEST.US",
                    HttpAnswer::Text(200, ReadData("eodhd", "fundamentals_test_us.json")));
        fake_.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(904, Wide(fake_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, L"eodhd-stats-road-key");
            options.SetLongOption(250, 1);    // EODHD quotes
            options.SetLongOption(251, 1);    // EODHD history: its items in the tray menu
            options.SetLongOption(10001, 1);  // the US exchange's symbol list
            options.SetLongOption(292, 1);    // fundamentals with the history
            options.SetLongOption(264, 1);    // no Norgate items
            PlaceWindow(L"EODHD DataView2");
        });
    }

    jov::test::FakeHttpServer fake_;
};

TEST_F(EODHDStatsRoadTest, TheStatsShowTheStoredFundamentalsOfTheSymbol) {
    Watch({"=jovhClose(\"TEST.US\",45352,\"EODHD\")", "=jovhName(\"TEST.US\",\"EODHD\")"},
          "A2\tTest Company Inc");
    OpenStats("EODHD Symbols - TEST.US");
    Shot("road_eodhd_stats");
    // General: Asset Type, Name, Exchange, Currency (General.Name, .Exchange, .CurrencyCode).
    EXPECT_EQ(ValueOfRow(2), "Test Company Inc");
    EXPECT_EQ(ValueOfRow(3), "US");
    EXPECT_EQ(ValueOfRow(4), "USD");
    // Highlights.MarketCapitalization, the first of "Highlights" once "General" is folded.
    FoldGroupAt(0);
    EXPECT_DOUBLE_EQ(NumberShown(ValueOfRow(2)), 3019131338752.0);
    // Technicals.Beta, the tenth of "Stats / Technicals" under the folded "Highlights" and
    // "Valuation".
    FoldGroupAt(1);
    FoldGroupAt(2);
    Shot("road_eodhd_stats_folded");
    EXPECT_NEAR(NumberShown(ValueOfRow(13)), 0.893, 0.0005);
}

// FMP: AAPL's company profile (profile_aapl.json, the Company Profile API's answer).
class FMPStatsRoadTest : public ProviderStatsRoadTest {
  protected:
    void SetUp() override {
        fake_.Route("/api/v3/profile/AAPL", HttpAnswer::Text(200, ReadData("fmp", "profile_aapl.json")));
        fake_.Route("/api/v3/historical-price-full/AAPL",
                    HttpAnswer::Text(200, ReadData("fmp", "historical_price_full_aapl.csv")));
        // The bulk profile is not in the plan: the history fetches each symbol's profile.
        fake_.Route("/stable/profile-bulk",
                    HttpAnswer::Text(200, "This endpoint is not available under your current subscription"));
        fake_.Route("/api/v3/financial-statement-symbol-lists", HttpAnswer::Text(200, R"(["AAPL"])"));
        fake_.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(fake_.BaseUrl() + "/"));
            options.SetStringOption(261, L"fmp-stats-road-key");
            options.SetLongOption(310, 1);  // FMP quotes: its items in the tray menu
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(401, 1);  // the subscription level
            options.SetLongOption(264, 1);  // no Norgate items
            options.SetLongOption(251, 0);  // no EODHD items: "Financial Modeling Prep" comes first
            for (int bulk : {318, 319, 347}) options.SetLongOption(bulk, 0);
            PlaceWindow(L"FMP DataView1");
        });
    }

    jov::test::FakeHttpServer fake_;
};

TEST_F(FMPStatsRoadTest, TheStatsShowTheStoredProfileOfTheSymbol) {
    Watch({"=jovhClose(\"AAPL\",45379,\"FMP\")", "=jovhName(\"AAPL\",\"FMP\")"}, "A2\tApple Inc.");
    OpenStats("FMP Symbols - AAPL");
    Shot("road_fmp_stats");
    // General: Asset Type, Name, Exchange, Currency, No Of Employees (companyName, exchange,
    // currency, fullTimeEmployees); Highlights: Market Cap (mktCap); Stats / Technicals: Beta.
    EXPECT_EQ(ValueOfRow(2), "Apple Inc.");
    EXPECT_EQ(ValueOfRow(3), "NASDAQ Global Select");
    EXPECT_EQ(ValueOfRow(4), "USD");
    EXPECT_DOUBLE_EQ(NumberShown(ValueOfRow(5)), 161000.0);
    EXPECT_DOUBLE_EQ(NumberShown(ValueOfRow(7)), 2774325656000.0);
    EXPECT_NEAR(NumberShown(ValueOfRow(9)), 1.264, 0.0005);
    // Key Metrics (TTM), which the provider never sent (its answer was empty): its first value,
    // "Revenue Per Share", shows nothing, where Beta shows its number.
    desktop_.MovePointer(rect_[0] + 10, rect_[1] + kFirstListRowY);
    std::this_thread::sleep_for(300ms);
    Shot("road_fmp_stats_key_metrics");
    EXPECT_FALSE(ValueShowsBlank(9)) << "Beta";
    EXPECT_TRUE(ValueShowsBlank(11)) << "Revenue Per Share";
}

}  // namespace
