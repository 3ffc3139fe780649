#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/status_logs.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace std::chrono;

// A control that keeps its text and records how it was scrolled. Lines end with "\r\n".
class FakeControl : public CStatusLogControl {
  public:
    bool HasWindow() const override { return hasWindow; }
    int GetFirstVisibleLine() const override { return firstVisible; }
    int GetLineCount() const override {
        int lines = 1;
        for (int i = 0; i < text.GetLength(); ++i) lines += text[i] == L'\n';
        return lines;
    }
    int GetTextLength() const override { return text.GetLength(); }
    CString GetWindowText() const override { return text; }
    void SetStandardFont() override { ++fontSet; }
    void SetSel(int start, int end) override {
        selStart = start;
        selEnd = end < 0 ? text.GetLength() : end;
    }
    void ReplaceSel(const CString& replacement) override {
        text = text.Left(selStart) + replacement + text.Mid(selEnd);
        selStart = selEnd = selStart + replacement.GetLength();
    }
    void LineScroll(int lines) override { scrolls.push_back(lines); }
    void GetTextExtent(const CString&, int& width, int& height) override {
        ++measured;
        width = 7;
        height = 16;
    }

    bool hasWindow = true;
    int firstVisible = 0;
    CString text;
    int selStart = 0, selEnd = 0;
    int fontSet = 0;
    int measured = 0;
    std::vector<int> scrolls;
};

class StatusLog : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        jov::Clock::SetFixed(sys_days(year(2024) / March / 15) + hours(14) + minutes(5) + seconds(9));
    }
    static CString TextOf(CStatusItem& log) {
        CString text;
        log.GetText(text);
        return text;
    }
};

TEST_F(StatusLog, FiftySixLogsUnderTheirIds) {
    CStatusLogMap logs;
    std::vector<int> ids;
    for (int id = 1; id <= 22; ++id) {
        if (id != 4 && id != 10) ids.push_back(id);
    }
    for (int id = 1001; id <= 1037; ++id) {
        if (id != 1014 && id != 1026) ids.push_back(id);
    }
    ids.push_back(2005);
    ids.push_back(kMainStatusLog);
    std::set<CStatusItem*> distinct;
    for (int id : ids) {
        CStatusItem* log = logs.GetStatusLog(id);
        ASSERT_NE(log, nullptr) << id;
        distinct.insert(log);
    }
    EXPECT_EQ(distinct.size(), 56u);
    EXPECT_EQ(logs.GetStatusLog(9), logs.GetStatusLog(12)) << "TD Ameritrade's two sources share a log";
    EXPECT_EQ(logs.GetLogId(logs.GetStatusLog(12)), 9);
    EXPECT_EQ(logs.GetLogId(logs.GetStatusLog(1037)), 1037);
    EXPECT_EQ(logs.GetAllLogs().size(), 56u);
    EXPECT_EQ(std::set<CStatusItem*>(logs.GetAllLogs().begin(), logs.GetAllLogs().end()), distinct);
    for (int id : {0, -1, 4, 10, 23, 999, 1000, 1014, 1026, 1038, 2000, 2004, 2006, 9998, 10000}) {
        EXPECT_EQ(logs.GetStatusLog(id), nullptr) << id;
    }
    EXPECT_EQ(&GetStatusLogs(), &GetStatusLogs()) << "one set per process";
}

TEST_F(StatusLog, ALineIsTheLocalTimeABlankAndTheText) {
    CStatusItem log;
    log.AddLine(L"Loading...", true);
    EXPECT_EQ(TextOf(log), L"14:05:09 Loading...\r\n");
    jov::Clock::Advance(hours(10));
    log.AddLine(L"two\nlines", true);
    EXPECT_EQ(TextOf(log), L"14:05:09 Loading...\r\n00:05:09 two\nlines\r\n") << "one entry, one time stamp";
}

TEST_F(StatusLog, EchoedLogsWriteAcceptedLinesToStandardOutput) {
    CStatusItem log;
    log.echoToStdout = true;
    testing::internal::CaptureStdout();
    log.AddLine(L"Initialize new connection (1)", true);
    log.AddLine(L"Initialize new connection (1)", true);  // a dropped repeat is not echoed
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "14:05:09 Initialize new connection (1)\n");
}

// The logs of two sources written at once by their threads: each echoed line stays whole on the
// terminal, never one line's text run into another's.
TEST_F(StatusLog, EchoedLinesOfTwoThreadsAtOnceStayWhole) {
    CStatusItem first, second;
    for (CStatusItem* log : {&first, &second}) log->echoToStdout = true;
    first.echoPrefix = L"NORGATE-FUTURES history: ";
    second.echoPrefix = L"STOCKWATCH history: ";
    constexpr int kLines = 2000;
    testing::internal::CaptureStdout();
    const auto write = [](CStatusItem& log, const wchar_t* text) {
        for (int i = 0; i < kLines; ++i) log.AddLine(text, false);
    };
    std::thread one(write, std::ref(first), L"Connecting Norgate Database");
    std::thread two(write, std::ref(second), L"Step 1: Download Data");
    one.join();
    two.join();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::set<std::string> whole = {"14:05:09 NORGATE-FUTURES history: Connecting Norgate Database",
                                         "14:05:09 STOCKWATCH history: Step 1: Download Data"};
    int lines = 0;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        ++lines;
        if (!whole.count(line)) {
            ADD_FAILURE() << "a broken line: " << line;
            break;
        }
    }
    EXPECT_EQ(lines, 2 * kLines);
}

TEST_F(StatusLog, DropsARepeatOfTheLastAcceptedText) {
    struct Case {
        std::vector<const wchar_t*> texts;
        bool dropRepeat;
        int lines;
    };
    const Case cases[] = {
        {{L"A", L"A"}, true, 1},      {{L"A", L"A"}, false, 2}, {{L"A", L"B", L"A"}, true, 3},
        {{L"A", L"", L"A"}, true, 1}, {{L"A", L"a"}, true, 2},  {{L""}, false, 0},
    };
    for (const Case& c : cases) {
        CStatusItem log;
        for (const wchar_t* text : c.texts) log.AddLine(text, c.dropRepeat);
        const CString text = TextOf(log);
        int lines = 0;
        for (int i = 0; i < text.GetLength(); ++i) lines += text[i] == L'\n';
        EXPECT_EQ(lines, c.lines) << text.ToUtf8();
        EXPECT_EQ(log.HasPending(), c.lines > 0);
    }
}

TEST_F(StatusLog, ClearingAcceptsTheSameTextAgain) {
    CStatusItem log;
    FakeControl control;
    log.control = &control;
    log.AddLine(L"Up to date", true);
    log.FlushToWindow();
    log.Clear();
    EXPECT_EQ(control.text, L"");
    EXPECT_EQ(TextOf(log), L"");
    log.AddLine(L"Up to date", true);
    EXPECT_EQ(TextOf(log), L"14:05:09 Up to date\r\n");
}

TEST_F(StatusLog, KeepsOnlyTheNewestLinesOfALogNobodyShows) {
    CStatusItem log;
    for (int i = 0; i < CStatusItem::kMaxPendingLines + 500; ++i) {
        CString text;
        text.Format(L"line %d", i);
        log.AddLine(text, true);
    }
    CString text = TextOf(log);
    EXPECT_EQ(text.Left(18), L"14:05:09 line 500\r");
    EXPECT_EQ(text.Right(12), L" line 2499\r\n");

    CStatusItem wide;
    const CString kilo(L'x', 1000);
    for (int i = 0; i < 400; ++i) wide.AddLine(kilo + CString(static_cast<wchar_t>(L'A' + i % 26)), false);
    text = TextOf(wide);
    EXPECT_LE(text.GetLength(), CStatusItem::kMaxPendingCharacters);
    EXPECT_GT(text.GetLength(), CStatusItem::kMaxPendingCharacters - 1100);
    EXPECT_EQ(text.Right(3), CString(static_cast<wchar_t>(L'A' + 399 % 26)) + L"\r\n")
        << "the newest line stays";
}

TEST_F(StatusLog, FlushMovesPendingLinesIntoTheControlAndFollowsTheEnd) {
    CStatusItem log;
    FakeControl control;
    log.AddLine(L"first", true);
    log.FlushToWindow();
    EXPECT_TRUE(log.HasPending()) << "no control yet: the lines stay pending";

    control.hasWindow = false;
    log.control = &control;
    log.FlushToWindow();
    EXPECT_TRUE(log.HasPending());
    EXPECT_EQ(TextOf(log), L"14:05:09 first\r\n");

    control.hasWindow = true;
    log.visibleHeight = 160;  // ten lines of 16 pixels
    log.AddLine(L"second", true);
    log.FlushToWindow();
    EXPECT_FALSE(log.HasPending());
    EXPECT_EQ(control.text, L"14:05:09 first\r\n14:05:09 second\r\n");
    EXPECT_EQ(control.fontSet, 1);
    EXPECT_EQ(control.measured, 1);
    EXPECT_EQ(log.charHeight, 16);
    EXPECT_EQ(control.scrolls, (std::vector<int>{2, -10})) << "newest lines at the bottom of the view";
    EXPECT_EQ(TextOf(log), control.text);

    // A view scrolled away from the top keeps following by the lines added.
    control.firstVisible = 5;
    control.scrolls.clear();
    log.AddLine(L"third", true);
    log.AddLine(L"fourth", true);
    log.FlushToWindow();
    EXPECT_EQ(control.scrolls, (std::vector<int>{2}));
    EXPECT_EQ(control.measured, 1) << "measured once";

    control.scrolls.clear();
    log.FlushToWindow();
    EXPECT_TRUE(control.scrolls.empty()) << "nothing pending: nothing done";
}

TEST_F(StatusLog, AViewScrolledUpFromTheLastLineStaysWhereTheReaderPutIt) {
    CStatusItem log;
    FakeControl control;
    log.control = &control;
    log.visibleHeight = 160;                                       // ten lines of 16 pixels
    for (int i = 0; i < 30; ++i) control.text += L"old line\r\n";  // 31 lines, the last one empty
    struct Case {
        int firstVisible;
        std::vector<int> scrolls;
    };
    const Case cases[] = {
        {20, {1}},  // lines 20 to 29 shown: the last line of text is in view, the view follows
        {21, {1}},  // scrolled past the end: follows
        {19, {}},   // line 29 just out of view: stays
        {3, {}},    // scrolled well up: stays
        {0, {}},    // at the top of a log longer than the view: stays
    };
    const CString thirtyLines = control.text;
    for (const Case& c : cases) {
        control.text = thirtyLines;
        control.firstVisible = c.firstVisible;
        control.scrolls.clear();
        log.AddLine(L"new", false);
        log.FlushToWindow();
        EXPECT_EQ(control.scrolls, c.scrolls) << "first visible " << c.firstVisible;
    }
}

TEST_F(StatusLog, PausedLogsCollectLinesUntilThePauseEnds) {
    CStatusItem log;
    FakeControl control;
    log.control = &control;
    log.paused = true;
    log.AddLine(L"a", true);
    log.AddLine(L"b", true);
    log.FlushToWindow();
    EXPECT_EQ(control.text, L"");
    EXPECT_EQ(TextOf(log), L"14:05:09 a\r\n14:05:09 b\r\n");
    log.paused = false;
    log.FlushToWindow();
    EXPECT_EQ(control.text, L"14:05:09 a\r\n14:05:09 b\r\n");
}

TEST_F(StatusLog, ManyWritersLoseNoLine) {
    CStatusItem log;
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                CString text;
                text.Format(L"writer %d line %d", t, i);
                log.AddLine(text, true);
            }
        });
    }
    for (auto& writer : writers) writer.join();
    const CString text = TextOf(log);
    int lines = 0;
    for (int i = 0; i < text.GetLength(); ++i) lines += text[i] == L'\n';
    EXPECT_EQ(lines, kThreads * kLines);
    EXPECT_EQ(text.Find(L"\r\n\r\n"), -1);
}

TEST_F(StatusLog, AddStatusLineWritesToTheLogOfTheIdOrNowhere) {
    AddStatusLine(kMainStatusLog, L"Initialize new connection (1)");
    AddStatusLine(kMainStatusLog, L"Initialize new connection (1)");
    AddStatusLine(4, L"nowhere");
    CString text;
    GetStatusLog(kMainStatusLog)->GetText(text);
    EXPECT_EQ(text, L"14:05:09 Initialize new connection (1)\r\n");
}

}  // namespace
