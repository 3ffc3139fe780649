// The intraday downloader as a user meets it on a desktop, against a fake local IQFeed client on
// 127.0.0.1 that the engine already serves quotes from: "Intraday Downloader" from the tray's hidden "More"
// items, three symbols and a five-minute interval typed into its list, and "Start Downloads" ask the client
// for three 300-second bar histories; each answer becomes a CSV file in the user's folder and a tab of the
// window (kept as a screenshot for review).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/integration/iqfeed_client_lines.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_iqfeed_client.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kDownloaderItem = 5;  // of "More": the sixth window
constexpr std::int32_t kOptionDownloadPath = 131;
// From the window's corner: the value column of the property list on the left, the rows of
// "Symbols" and "Interval (value)", and "Start Downloads" on the list's own toolbar.
constexpr int kValueX = 250, kSymbolsY = 110, kIntervalY = 198;
constexpr int kStartX = 19, kStartY = 65;
// A cell of the result grid in front, in the right pane under the tab strip and the header.
constexpr int kResultX = 380, kResultY = 150;

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class IntradayDownloaderRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        client_.SetHistoryReply("HID", jov::test::IQFeedClientLines("download_5min_bars.txt"));
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetLongOption(264, 1);  // no Norgate
            options.SetStringOption(kOptionDownloadPath, Wide((home_ / "downloads").string()));
            // The client's port settings, as the client keeps them: texts under its own key.
            CRegKey key;
            ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kIQFeedStartupKey), ERROR_SUCCESS);
            key.SetStringValue(L"AdminPort", Wide(std::to_string(client_.Admin().Port())));
            key.SetStringValue(L"LookupPort", Wide(std::to_string(client_.Lookup().Port())));
            key.SetStringValue(L"Level1Port", Wide(std::to_string(client_.Level1().Port())));
        });
    }
    // Types the text into the list's value cell at that place from the window's corner.
    void TypeInto(const int rect[4], int x, int y, const std::string& text) {
        desktop_.ClickAt(rect[0] + x, rect[1] + y, 1);
        std::this_thread::sleep_for(300ms);
        desktop_.PressChordHeld({"Control_L", "a"}, 100ms);
        desktop_.TypeText(text);
        desktop_.PressChord({"Return"});
        std::this_thread::sleep_for(300ms);
    }
    std::vector<std::string> DownloadCommands() const {
        std::vector<std::string> commands;
        for (const std::string& command : client_.LookupCommands())
            if (command.rfind("HID,", 0) == 0) commands.push_back(command);
        return commands;
    }

    jov::test::FakeIQFeedClient client_;
};

TEST_F(IntradayDownloaderRoadTest, TypedSymbolsAreDownloadedIntoFilesAndTabs) {
    // The user's sheet watches an IQFeed quote: the engine has found the client running.
    jov::test::ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovPrice(\"MSFT\",\"IQFEED\")"});
    ASSERT_TRUE(
        jov::test::WaitFor([&] { return client_.Level1Bytes().find("wMSFT") != std::string::npos; }, 60s))
        << Output();

    unsigned long window = 0;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] { return (window = OpenFromMore(kDownloaderItem, "JOV Intraday Downloader")) != 0; }, 60s))
        << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, rect));
    std::this_thread::sleep_for(1s);
    TypeInto(rect, kValueX, kSymbolsY, "msft, aapl , ibm");
    TypeInto(rect, kValueX, kIntervalY, "5");
    desktop_.ClickAt(rect[0] + kStartX, rect[1] + kStartY, 1);

    // Three requests of 300-second bars, in the typed order.
    const bool asked = jov::test::WaitFor([&] { return DownloadCommands().size() >= 3; }, 60s);
    if (!asked) desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "road_downloader_unasked.png"));
    ASSERT_TRUE(asked) << Output();
    const std::vector<std::string> commands = DownloadCommands();
    ASSERT_EQ(commands.size(), 3u);
    const char* const symbols[] = {"MSFT", "AAPL", "IBM"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(commands[i].rfind("HID," + std::string(symbols[i]) + ",300,", 0), 0u) << commands[i];

    // Each answer is written to its file in the user's folder.
    const fs::path folder = home_ / "downloads";
    for (const char* symbol : symbols) {
        const fs::path file = folder / (std::string(symbol) + ".csv");
        EXPECT_TRUE(jov::test::WaitFor(
            [&] { return FirstLine(file) == "Date, Time, Open, High, Low, Close, Volume"; }, 30s))
            << file << Output();
    }
    // The first tab (MSFT) is in front with the bars the client sent: copied from its grid.
    std::string copied;
    EXPECT_TRUE(CopiedAtHolds(rect[0] + kResultX, rect[1] + kResultY, "421.55", copied)) << copied;
    std::this_thread::sleep_for(1s);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_intraday_downloader.png"));
}

}  // namespace
