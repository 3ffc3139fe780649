// The historic intraday window as a user meets it on a desktop: from the tray menu "View Data" >
// "Historic Intraday View", a symbol typed into its box, EODHD chosen in its source list by
// keyboard and Ctrl+R have the engine fetch the symbol's minute bars from a fake EODHD server
// once; the date list then shows the fetched days (copied to the clipboard) without asking
// again, the day's minute bars show in the 1-minute grid, and a historic intraday formula typed
// into jovsheet reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/settings/source_list.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr std::int32_t kEodhdHistoryOption = 251;
constexpr int kHistoricIntradayViewItem = 6;  // "View Data"'s seventh entry
// The symbol typed in lower case; the box keeps it in upper case.
constexpr const char* kTyped = "test.us";

// The minute bars of each day the fake serves: 09:30 and 09:31 New York time.
const char* const kBars[] = {",180.1,180.4,179.9,180.2,120000\n", ",180.2,180.6,180.0,181.75,90000\n"};
constexpr long long kSecondsPerDay = 86400;
constexpr long long kOleDayOfUnixEpoch = 25569;  // 1970-01-01 as an OLE date

// Whether New York keeps summer time on the day (days since 1970-01-01): from the second Sunday
// of March to the first Sunday of November.
bool NewYorkSummerTime(long long day) {
    const std::time_t at = static_cast<std::time_t>(day * kSecondsPerDay);
    std::tm date{};
    gmtime_r(&at, &date);
    const int month = date.tm_mon + 1;
    if (month < 3 || month > 11) return false;
    if (month > 3 && month < 11) return true;
    // The first Sunday of the month falls on day 1 to 7; the weekday of the 1st follows from today's.
    const int firstWeekday = ((date.tm_wday - (date.tm_mday - 1)) % 7 + 7) % 7;
    const int firstSunday = 1 + (7 - firstWeekday) % 7;
    return month == 3 ? date.tm_mday >= firstSunday + 7 : date.tm_mday < firstSunday;
}

// The days the fake served bars of, as days since 1970-01-01, oldest first.
struct ServedDays {
    std::mutex lock;
    std::vector<long long> days;
};

// EODHD's answer to an intraday query (Intraday Historical Data API,
// https://eodhd.com/financial-apis/intraday-historical-data-api, interval=1m, fmt=csv): the
// first two weekdays from the query's "from" (Unix seconds), as far as they lie before its "to"
// and before today (a quarter begun today has no finished day yet, and the engine stores no bars
// of a day still trading).
std::string IntradayAnswer(const std::string& target, ServedDays& served) {
    auto number = [&](const std::string& name, long long otherwise) {
        const std::size_t at = target.find("&" + name + "=");
        return at == std::string::npos ? otherwise : std::stoll(target.substr(at + name.size() + 2));
    };
    const long long from = number("from", 0);
    const long long to = number("to", from + 400 * kSecondsPerDay);
    const long long today = static_cast<long long>(std::time(nullptr)) / kSecondsPerDay;
    std::string answer = "Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,Volume\n";
    std::lock_guard<std::mutex> guard(served.lock);
    int weekdays = 0;
    for (long long day = from / kSecondsPerDay; weekdays < 2 && day < today; ++day) {
        const int weekday = static_cast<int>((day + 4) % 7);  // 1970-01-01 was a Thursday
        if (weekday == 0 || weekday == 6) continue;
        ++weekdays;
        const long long open =
            day * kSecondsPerDay + (9 * 60 + 30) * 60 + (NewYorkSummerTime(day) ? 4 : 5) * 3600;
        if (open < from || open + 60 > to) continue;
        for (int minute = 0; minute < 2; ++minute) {
            const std::time_t utc = static_cast<std::time_t>(open + 60LL * minute);
            std::tm parts{};
            gmtime_r(&utc, &parts);
            char datetime[32];
            std::strftime(datetime, sizeof datetime, "%Y-%m-%d %H:%M:%S", &parts);
            answer += std::to_string(open + 60LL * minute) + ",0,\"" + datetime + "\"" + kBars[minute];
        }
        served.days.push_back(day);
    }
    return answer;
}

// A served day as the date list writes it ("01-Oct-26").
std::string DateText(long long day) {
    const std::time_t at = static_cast<std::time_t>(day * kSecondsPerDay);
    std::tm date{};
    gmtime_r(&at, &date);
    char text[16];
    std::strftime(text, sizeof text, "%d-%b-%y", &date);
    return text;
}

// Where EODHD stands in the window's source list: the historic sources as the engine's stored
// settings give them; -1 when it is not one of them.
int EodhdEntry() {
    CGlobalOptions options;
    options.Initialize();
    options.BuildSourceLists();
    const CSourceList& sources = options.GetHistoricSourceList();
    for (int i = 0; i < sources.GetCount(); ++i)
        if (sources.GetEntry(i).name == L"EODHD") return i;
    return -1;
}

class HistoricIntradayRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        fake_.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            if (request.Path() == "/api/intraday/TEST.US")
                return HttpAnswer::Text(200, IntradayAnswer(request.target, served_));
            return HttpAnswer::Text(200, "[]");
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::UseFakeEodhd(fake_.BaseUrl(), L"eodhd-intraday-key"));
            ASSERT_TRUE(jov::test::TurnSchwabOff());
            options.SetLongOption(kEodhdHistoryOption, 1);
        });
    }
    // The targets of the intraday queries the fake was sent, in the order they came.
    std::vector<std::string> IntradayTargets() const {
        std::vector<std::string> targets;
        for (const jov::test::HttpRequestSeen& request : fake_.Requests())
            if (request.Path() == "/api/intraday/TEST.US") targets.push_back(request.target);
        return targets;
    }
    std::size_t IntradayRequests() const { return IntradayTargets().size(); }

    ServedDays served_;
    jov::test::FakeHttpServer fake_;
};

TEST_F(HistoricIntradayRoadTest, RefreshFetchesTheSymbolsMinuteBarsOnceAndTheDateListShowsTheirDays) {
    const unsigned long window = OpenFromViewData(kHistoricIntradayViewItem, "JOV Intraday2");
    ASSERT_NE(window, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, rect));
    std::this_thread::sleep_for(1s);
    const int eodhd = EodhdEntry();
    ASSERT_GE(eodhd, 0) << "EODHD is a historic source";
    // The symbol box is the toolbar's first item, under the window's caption.
    const int barMiddle = rect[1] + 35;
    desktop_.ClickAt(rect[0] + 45, barMiddle, 1);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(desktop_.TypeText(kTyped));
    // The window reads the modifiers' state as it takes each key: the typing is through before a
    // chord comes.
    std::this_thread::sleep_for(500ms);
    // The source list beside it: its arrow.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        desktop_.ClickAt(rect[0] + 205, barMiddle, 1);
        opened = desktop_.FindPopup(3s) != 0;
    }
    if (!opened) desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "road_historic_intraday_unopened.png"));
    ASSERT_TRUE(opened) << "the source list's entries show";
    // From the list's first entry down to EODHD: the entry under the pointer is not the start.
    std::this_thread::sleep_for(300ms);
    desktop_.PressChord({"Home"});
    for (int i = 0; i < eodhd; ++i) {
        desktop_.PressChord({"Down"});
        std::this_thread::sleep_for(50ms);
    }
    desktop_.PressChord({"Return"});
    std::this_thread::sleep_for(300ms);
    const auto refresh = [&] {
        desktop_.HoldKey("Control_L");
        desktop_.PressChord({"r"});
        std::this_thread::sleep_for(300ms);
        desktop_.ReleaseKey("Control_L");
    };
    refresh();
    const bool onEodhd = desktop_.FindWindow("JOV IntraDay Historic - TEST.US (EODHD)", 10s) != 0u;
    if (!onEodhd) desktop_.SaveScreen(jov::test::ReviewShotPath(home_, "road_historic_intraday_chosen.png"));
    EXPECT_TRUE(onEodhd) << Output();
    // Until the engine's historic databases are open (seconds after its start on a slow machine)
    // a refresh has nothing to ask them: as a user would, the test refreshes again.
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            if (IntradayRequests() > 0) return true;
            if (std::chrono::steady_clock::now() - pressed > 10s) {
                desktop_.ClickAt(rect[0] + 70, rect[1] + 122, 1);
                refresh();
                pressed = std::chrono::steady_clock::now();
            }
            return false;
        },
        90s))
        << Output();

    // The refresh asks from a few days before today on: the quarter before today's too in the
    // first days of a quarter. Each quarter is asked once, and the first serves its two days.
    ASSERT_TRUE(
        jov::test::WaitFor([&] { return Output().find("I TEST.US Updated") != std::string::npos; }, 60s))
        << Output();
    const std::size_t asked = IntradayRequests();
    EXPECT_LE(asked, 2u) << Output();
    std::vector<std::string> targets = IntradayTargets();
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end()) << "no quarter asked twice";
    std::vector<long long> served;
    {
        std::lock_guard<std::mutex> guard(served_.lock);
        served = served_.days;
    }
    ASSERT_GE(served.size(), 2u) << Output();

    // Once the bars are stored, a refresh lists their days: the date list's rows copied.
    std::string copied;
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.ClickAt(rect[0] + 70, rect[1] + 122, 1);
            desktop_.PressChordHeld({"Control_L", "r"}, 300ms);
            desktop_.ClickAt(rect[0] + 70, rect[1] + 122, 1);
            desktop_.PressChordHeld({"Control_L", "a"}, 300ms);
            desktop_.PressChordHeld({"Control_L", "c"}, 300ms);
            copied = desktop_.ClipboardText(1s).value_or("");
            return copied.find(DateText(served.back())) != std::string::npos;
        },
        60s))
        << copied << "\n"
        << Output();
    EXPECT_NE(copied.find(DateText(served.front())), std::string::npos) << copied;
    EXPECT_EQ(IntradayRequests(), asked) << "a stored symbol is not asked for again";

    // The chosen day's minute bars in the 1-minute grid: its rows copied.
    std::string bars;
    EXPECT_TRUE(CopiedAtHolds(rect[0] + 330, rect[1] + 150, "09:31", bars)) << bars;
    EXPECT_NE(bars.find("09:30"), std::string::npos) << bars;
    EXPECT_NE(bars.find("181.750"), std::string::npos) << bars;
    std::this_thread::sleep_for(1s);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(home_, "road_historic_intraday.png"));

    // The fetched days answer the formulas too: the newest day's 09:31 close in jovsheet, from
    // the stored bars without asking EODHD again.
    jov::test::ProgramProcess watch(JOVSHEET_PROGRAM, std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch.Started());
    watch.WriteInput("=jovhiClose(\"" + std::string(kTyped) + "\"," +
                     std::to_string(served.back() + kOleDayOfUnixEpoch) + ",931,1,0,\"EODHD\")\n");
    EXPECT_TRUE(Shown(watch, "A1\t181.75", 60s)) << watch.OutputSoFar() << "\n" << Output();
    std::string targetsAsked;
    for (const jov::test::HttpRequestSeen& request : fake_.Requests()) targetsAsked += request.target + "\n";
    EXPECT_EQ(IntradayRequests(), asked) << targetsAsked << Output();
}

}  // namespace
