// A provider key entered the way a user does: on a virtual desktop an engine without the key is
// asked for the tray menu with its hot key, "Preferences" is picked, the provider's page chosen
// in the tree, the key typed into the token item and OK pressed, all from the keyboard after the
// menu. The restart prompt offers to delete the data; the settings file holds the key only
// enciphered. After a restart a formula typed into jovsheet gets the fake provider's price, and
// the fake saw the key. An account name typed the same way is stored trimmed and enciphered, with
// no prompt.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr const char* kCsvHeading =
    "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";

// The X key names that type the text (letters, digits, '-' and blanks).
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.push_back(c == '-' ? "minus" : c == ' ' ? "space" : std::string(1, c));
    return keys;
}

// Whether any file of the folder holds the text, as UTF-8 or as wide characters.
bool AnyFileHolds(const std::filesystem::path& folder, const std::string& text) {
    std::wstring wide(text.begin(), text.end());
    const std::string wideBytes(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    std::u16string narrowWide(text.begin(), text.end());
    const std::string utf16Bytes(reinterpret_cast<const char*>(narrowWide.data()), narrowWide.size() * 2);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& form : {text, wideBytes, utf16Bytes})
            if (bytes.find(form) != std::string::npos) return true;
    }
    return false;
}

class PreferencesRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        if (!desktop_.Start(true)) GTEST_SKIP() << "Xvfb cannot run here";
        // No key for either provider.
        ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"", 1));
        ASSERT_TRUE(jov::test::TurnSchwabOff());
        CGlobalOptions options;
        options.Initialize();
        const std::string url = fake_.BaseUrl() + "/";
        options.SetStringOption(905, CString(std::wstring(url.begin(), url.end()).c_str()));
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        watch_.reset();
        StopEngine();
    }
    void StartEngine() {
        engine_ = std::make_unique<ProgramProcess>(JOV_ENGINE_PROGRAM, std::vector<std::string>{},
                                                   (home_ / "engine.out").string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(desktop_.WaitForTrayIcons(1, 20s)) << Output();
    }
    void StopEngine() {
        if (!engine_) return;
        engine_->Signal(SIGKILL);
        engine_->WaitForExit(10s);
        engine_.reset();
    }
    std::string Output() const { return jov::test::ReadTextFile(home_ / "engine.out"); }

    // The hot key's tray menu, then "Preferences": the sheet's window.
    unsigned long OpenPreferences() { return jov::test::OpenPreferencesSheet(desktop_); }

    // From the tree (General selected) down to the page, into its first item, the text typed,
    // then OK. Answers the sheet's window (0 when it did not open).
    unsigned long TypeIntoFirstItem(int pagesDown, const std::string& text, const std::string& shotName) {
        const unsigned long sheet = OpenPreferences();
        if (!sheet) return 0;
        std::this_thread::sleep_for(500ms);
        for (int i = 0; i < pagesDown; ++i) desktop_.PressChord({"Down"});
        std::this_thread::sleep_for(500ms);
        desktop_.PressChord({"Tab"});
        std::this_thread::sleep_for(300ms);
        for (const std::string& k : KeysOf(text)) desktop_.PressChord({k});
        std::this_thread::sleep_for(300ms);
        desktop_.SaveScreenshot(sheet, shotName + "_sheet.png");
        desktop_.PressChord({"Return"});
        desktop_.PressChord({"Alt_L", "o"});
        return sheet;
    }

    // The key typed on the page and OK pressed; the restart prompt is shown and closed.
    void EnterKey(int pagesDown, const std::string& key, const std::string& shotName) {
        const unsigned long sheet = TypeIntoFirstItem(pagesDown, key, shotName);
        ASSERT_NE(sheet, 0u) << Output();
        const unsigned long prompt = desktop_.FindWindow(" ", 10s);
        ASSERT_NE(prompt, 0u) << "the restart prompt\n" << Output();
        desktop_.SaveScreenshot(prompt, shotName + "_prompt.png");
        desktop_.PressChord({"Return"});
        EXPECT_TRUE(desktop_.WaitUntilHidden(prompt, 10s));
        EXPECT_TRUE(desktop_.WaitUntilHidden(sheet, 10s));
    }

    CString StoredText(std::int32_t id) {
        CGlobalOptions options;
        options.Initialize();
        options.Load();
        return options.GetStringOption(id);
    }

    std::filesystem::path home_;
    jov::test::VirtualDesktop desktop_;
    jov::test::FakeHttpServer fake_;
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

TEST_F(PreferencesRoadTest, AnEodhdKeyTypedIntoPreferencesServesTheNextQuote) {
    const std::string key = "eodhd-road-key7";
    fake_.Route(
        "/api/real-time/MSFT.US",
        HttpAnswer::Text(200, std::string(kCsvHeading) +
                                  "MSFT.US,1700000000,0,410.5,412.25,409.75,415.75,21234567,410,1.1,0.3\n"));
    StartEngine();
    // General, Excel Preferences, Data Settings, Historic Preferences, Historic Formulae, Intraday
    // Preferences, Data Source Specific, AAII Stock Investor Pro, CoinMarketCap, FinDynamics,
    // InteractiveBrokers, EOD Historical Data.
    EnterKey(11, key, "eodhd");
    EXPECT_EQ(StoredText(260), CString(L"eodhd-road-key7"));
    EXPECT_FALSE(AnyFileHolds(home_ / "config", key));
    // The sheet kept its placement for the next opening.
    CRegKey placement;
    DWORD width = 0;
    ASSERT_EQ(placement.Open(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings\\PreferencesDlg",
                             KEY_READ),
              ERROR_SUCCESS);
    EXPECT_EQ(placement.QueryDWORDValue(L"Width", width), ERROR_SUCCESS);
    EXPECT_GT(width, 200u);

    StopEngine();
    StartEngine();
    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovPrice(\"MSFT\",\"EODHD\")\n");
    EXPECT_EQ(watch_->ReadLine(30s), "#jov");
    EXPECT_TRUE(watch_->WaitForLine("A1\t415.75", 30s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(fake_.SawTargetContaining("api_token=" + key));
}

TEST_F(PreferencesRoadTest, AFinDynamicsUserNameIsStoredTrimmedAndEncipheredWithoutAPrompt) {
    StartEngine();
    // Past Data Source Specific: AAII Stock Investor Pro, CoinMarketCap, then FinDynamics.
    const unsigned long sheet = TypeIntoFirstItem(9, "fd-road-user  ", "findynamics");
    ASSERT_NE(sheet, 0u) << Output();
    EXPECT_TRUE(desktop_.WaitUntilHidden(sheet, 10s));
    EXPECT_EQ(desktop_.FindWindow(" ", 1s), 0u) << "no restart prompt";
    EXPECT_EQ(StoredText(183), CString(L"fd-road-user"));
    EXPECT_FALSE(AnyFileHolds(home_ / "config", "fd-road-user"));
}

TEST_F(PreferencesRoadTest, AnFmpKeyTypedIntoPreferencesServesTheNextQuote) {
    const std::string key = "fmp-road-key42";
    // FMP's quote answer, shape as its documentation publishes it.
    fake_.Route("/api/v3/quote/AAPL",
                HttpAnswer::Text(
                    200, R"([{"symbol":"AAPL","name":"Apple Inc.","price":190.25,"change":1.1,)"
                         R"("open":189.5,"previousClose":189,"volume":51234567,"timestamp":1700000000}])"));
    StartEngine();
    // One page further than EOD Historical Data.
    EnterKey(12, key, "fmp");
    EXPECT_EQ(StoredText(261), CString(L"fmp-road-key42"));
    EXPECT_FALSE(AnyFileHolds(home_ / "config", key));

    StopEngine();
    StartEngine();
    watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch_->Started());
    watch_->WriteInput("=jovPrice(\"AAPL\",\"FMP\")\n");
    EXPECT_EQ(watch_->ReadLine(30s), "#jov");
    EXPECT_TRUE(watch_->WaitForLine("A1\t190.25", 30s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_TRUE(fake_.SawTargetContaining("apikey=" + key));
}

// The fake CoinMarketCap service on the engine's CoinMarketCap host, with the stored snapshot
// interval of 30 minutes: only a wake can bring a fetch within a test.
class CoinMarketCapRoadTest : public PreferencesRoadTest {
  protected:
    void SetUp() override {
        PreferencesRoadTest::SetUp();
        if (IsSkipped()) return;
        unsetenv("JOV_TEST_POLL_SECONDS");
        CGlobalOptions options;
        options.Initialize();
        const std::string url = fake_.BaseUrl() + "/";
        options.SetStringOption(jov::options::ids::kCoinMarketCapApiHost,
                                CString(std::wstring(url.begin(), url.end()).c_str()));
        // CoinMarketCap's latest listings, shape as its API documentation publishes it.
        fake_.Route("/v1/cryptocurrency/listings/latest",
                    HttpAnswer::Text(200, R"({"status":{"error_code":0,"notice":null},"data":[{"id":1,)"
                                          R"("name":"Bitcoin","symbol":"BTC","slug":"bitcoin","cmc_rank":1,)"
                                          R"("circulating_supply":5,"quote":{"USD":{"price":43210.5}}}]})"));
    }
    // jovsheet watching the CoinMarketCap quote, which starts the CoinMarketCap thread.
    void WatchBitcoin() {
        watch_ = std::make_unique<ProgramProcess>(JOV_SHEET_PROGRAM, std::vector<std::string>{"--watch"});
        ASSERT_TRUE(watch_->Started());
        watch_->WriteInput("=jovPrice(\"BTC\",\"COINMARKETCAP\")\n");
        EXPECT_EQ(watch_->ReadLine(30s), "#jov");
    }
    // Down to CoinMarketCap (eight rows below General, after AAII Stock Investor Pro), a click
    // into the token's value (the fifth row of the list: two groups and two items above it),
    // typed, taken, and Apply. Answers the sheet's window (0 when it did not open).
    unsigned long ApplyTokenOnItsPage(const std::string& key) {
        const unsigned long sheet = OpenPreferences();
        if (!sheet) return 0;
        std::this_thread::sleep_for(500ms);
        for (int i = 0; i < 8; ++i) desktop_.PressChord({"Down"});
        std::this_thread::sleep_for(500ms);
        int rect[4] = {};
        if (!desktop_.WindowRect(sheet, rect)) return 0;
        desktop_.ClickAt(rect[0] + 800, rect[1] + 174, 1);
        std::this_thread::sleep_for(500ms);
        for (const std::string& k : KeysOf(key)) desktop_.PressChord({k});
        std::this_thread::sleep_for(300ms);
        desktop_.SaveScreenshot(sheet, "coinmarketcap_sheet.png");
        desktop_.PressChord({"Return"});
        std::this_thread::sleep_for(300ms);
        ApplyUntilStored(249, CString(key.c_str()));
        return sheet;
    }
    // Alt+A until the engine has stored the text: on a loaded machine the button can still be
    // off when the first press arrives (the edit is taken a moment later), as a user would
    // press again.
    void ApplyUntilStored(std::int32_t id, const CString& text) {
        for (int press = 0; press < 5 && StoredText(id) != text; ++press) {
            desktop_.PressChord({"Alt_L", "a"});
            const auto deadline = std::chrono::steady_clock::now() + 4s;
            while (StoredText(id) != text && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(200ms);
        }
    }
    // Whether the engine has stored the text as the option within 20 seconds.
    bool WaitForStoredText(std::int32_t id, const wchar_t* text) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (StoredText(id) != CString(text) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(200ms);
        return StoredText(id) == CString(text);
    }
    // Whether the engine's output shows the text within the time.
    bool OutputShows(const std::string& text, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Output().find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        return Output().find(text) != std::string::npos;
    }
};

TEST_F(CoinMarketCapRoadTest, ACoinMarketCapTokenAppliedInPreferencesIsTriedAtOnce) {
    const std::string key = "cmc-road-token9";
    StartEngine();
    // The quote set and its streaming thread, still without a token.
    WatchBitcoin();
    ASSERT_TRUE(OutputShows("No CoinMarketCap Token", 30s)) << Output();
    // Within the pass that found no token the cell leaves "Busy..." for what is missing.
    EXPECT_TRUE(watch_->WaitForLine("A1\t#SOURCE_NOT_SUBSCRIBED", 10s)) << watch_->OutputSoFar() << "\n"
                                                                        << Output();
    EXPECT_EQ(fake_.RequestCount(), 0u);

    const unsigned long sheet = ApplyTokenOnItsPage(key);
    ASSERT_NE(sheet, 0u) << Output();
    ASSERT_TRUE(fake_.WaitForRequests(1, 20000ms)) << Output();
    EXPECT_EQ(fake_.Requests()[0].Header("X-CMC_PRO_API_KEY"), key);
    EXPECT_TRUE(watch_->WaitForLine("A1\t43210.5", 30s)) << watch_->OutputSoFar() << "\n" << Output();
    // The price reached the sheet: the thread has counted its fetch by now.
    const auto fetchedAt = std::chrono::steady_clock::now();
    // Apply keeps the sheet open and asks for no restart.
    EXPECT_EQ(desktop_.FindWindow(" ", 1s), 0u);
    EXPECT_EQ(StoredText(249), CString(L"cmc-road-token9"));
    EXPECT_FALSE(AnyFileHolds(home_ / "config", key));
    EXPECT_EQ(Output().find(key), std::string::npos);

    // A second Apply, with a change on another page but no new token, wakes nothing. It comes
    // once the thread's two-minute gap after a fetch has passed, so that a wake would fetch.
    const std::size_t fetches = fake_.RequestCount();
    std::this_thread::sleep_until(fetchedAt + 125s);
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(sheet, rect));
    desktop_.ClickAt(rect[0] + 95, rect[1] + 228, 1);  // FinDynamics in the tree
    std::this_thread::sleep_for(500ms);
    desktop_.PressChord({"Tab"});
    std::this_thread::sleep_for(300ms);
    for (const std::string& k : KeysOf("fd-second-apply")) desktop_.PressChord({k});
    desktop_.PressChord({"Return"});
    std::this_thread::sleep_for(300ms);
    ApplyUntilStored(183, L"fd-second-apply");
    ASSERT_TRUE(WaitForStoredText(183, L"fd-second-apply")) << "the second Apply ran";
    std::this_thread::sleep_for(15s);
    EXPECT_EQ(fake_.RequestCount(), fetches);
}

TEST_F(CoinMarketCapRoadTest, ATokenAppliedWithoutACoinMarketCapQuoteAsksNothingUntilOneOpens) {
    const std::string key = "cmc-road-token5";
    StartEngine();
    const unsigned long sheet = ApplyTokenOnItsPage(key);
    ASSERT_NE(sheet, 0u) << Output();
    ASSERT_TRUE(WaitForStoredText(249, L"cmc-road-token5"));
    // No thread to wake: nothing goes out.
    std::this_thread::sleep_for(10s);
    EXPECT_EQ(fake_.RequestCount(), 0u);
    // The token counts as present: the quote opened now is fetched with it at once.
    WatchBitcoin();
    ASSERT_TRUE(fake_.WaitForRequests(1, 20000ms)) << Output();
    EXPECT_EQ(fake_.Requests()[0].Header("X-CMC_PRO_API_KEY"), key);
    EXPECT_TRUE(watch_->WaitForLine("A1\t43210.5", 30s)) << watch_->OutputSoFar() << "\n" << Output();
    EXPECT_EQ(Output().find("No CoinMarketCap Token"), std::string::npos) << Output();
}

}  // namespace
