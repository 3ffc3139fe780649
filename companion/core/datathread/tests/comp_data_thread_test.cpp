// The data thread on its own thread against a stand-in engine: what a pass asks and whom it tells,
// the wake-up rule, the bounded stop, and error texts that reach the view instead of a box.

#include "companion/core/datathread/comp_data_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/client/request_array.h"
#include "common/settings/settings_counters.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/settings/companion_option_table.h"
#include "platform/win/message_box.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/cstring_print.h"
#include "tests/support/pump_messages.h"

namespace {

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;

// The view's stand-in: counts what the data thread posts to it.
class CRecordingWindow : public CWnd {
  public:
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER) posted.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int CountOf(UINT message) const {
        int n = 0;
        for (const Posted& p : posted) n += p.message == message;
        return n;
    }
    std::vector<Posted> posted;
};

// Dispatches this thread's messages until the condition holds; false when it did not in time.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return jov::test::PumpMessagesUntil(done, std::chrono::milliseconds(timeoutMs));
}

// The data thread with a stand-in engine behind the row requests: answers code 2000 from its own
// counters and code 1001 with its price, and records what was asked.
class CTestDataThread : public CCompDataThread {
  public:
    using CCompDataThread::CCompDataThread;

    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->hwnd == nullptr && msg->message == kWakeMessage) ++wakesTaken;
        return CCompDataThread::PreTranslateMessage(msg);
    }
    bool GetGroupInfo(CRequestArray& request) override {
        std::unique_lock<std::mutex> lock(mutex);
        codes.push_back(request.GetRequestCode());
        asked.notify_all();
        asked.wait(lock, [this] { return !hang; });
        if (request.GetRequestCode() == kRequestSettingsCounters) {
            AnswerSettingsCounters(engineCounters, request);
        } else if (request.GetRequestCode() == kRequestQuoteSnapshot) {
            for (LONG row = 1; row <= request.GetRowCount(); ++row)
                if (request.GetFieldId(row) == rows::kLastPrice) request.SetAnswerNumber(row, price);
        }
        return true;
    }
    int CountOf(LONG code) {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (LONG c : codes) n += c == code;
        return n;
    }
    void Hang(bool on) {
        std::lock_guard<std::mutex> lock(mutex);
        hang = on;
        asked.notify_all();
    }
    // Waits until the thread sits in a request.
    bool WaitForCall(size_t calls) {
        std::unique_lock<std::mutex> lock(mutex);
        return asked.wait_for(lock, std::chrono::seconds(5), [&] { return codes.size() >= calls; });
    }

    std::atomic<int> wakesTaken{0};
    std::atomic<int> connects{0};
    CSettingsCounters engineCounters;
    double price = 25.0;
    std::mutex mutex;
    std::condition_variable asked;
    std::vector<LONG> codes;
    bool hang = false;

  protected:
    // The stand-in needs no connection; the real client stays unconnected.
    void ConnectEngine() override { ++connects; }
};

// A data thread whose engine client really tries to connect, to nothing.
class CUnreachableDataThread : public CCompDataThread {
  public:
    using CCompDataThread::CCompDataThread;

  protected:
    // One attempt: nothing serves the engine's class in the test.
    void ConnectEngine() override { m_engine.Connect(nullptr); }
};

class DataThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = StartedOptions();
        ASSERT_TRUE(window_.Create());
        CJOVEngineDriver::ForgetReportedFailure();
        previousBoxes_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            if (GetCurrentThreadId() != testThread_)
                ADD_FAILURE() << "a box from the data thread: " << box.text.ToUtf8();
            return IDOK;
        });
    }
    void TearDown() override {
        if (thread_) {
            EXPECT_TRUE(thread_->Stop());
            thread_.reset();
        }
        jov::SetMessageBoxHandler(previousBoxes_);
        window_.DestroyWindow();
    }
    template <class Thread = CTestDataThread>
    Thread& Start(bool withWindow = true, bool resume = true) {
        auto thread = std::make_unique<Thread>(*options_);
        Thread& started = *thread;
        if (withWindow) thread->SetNotifyWindow(window_.m_hWnd);
        EXPECT_TRUE(thread->CreateThread(CREATE_SUSPENDED));
        if (resume) thread->ResumeThread();
        thread_ = std::move(thread);
        return started;
    }
    // A position of `quantity` shares of TEST.US in the tab.
    CCompData* AddRow(CCompGridData& tab, DWORD key, double quantity) {
        auto row = std::make_unique<CCompData>(*options_);
        row->SetSymbol(L"TEST.US");
        row->SetFieldNumber(rows::kQuantity, quantity);
        return tab.AttachRow(key, std::move(row));
    }
    int Passes() const { return window_.CountOf(CCompDataThread::kPassEndedMessage); }

    std::unique_ptr<CGlobalOptionsCompanion> options_;
    CRecordingWindow window_;
    std::unique_ptr<CCompDataThread> thread_;
    const DWORD testThread_ = GetCurrentThreadId();
    jov::MessageBoxHandler previousBoxes_;
};

TEST_F(DataThreadTest, StartsConnectedAndPassesOnTheTimer) {
    CTestDataThread& thread = Start();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    EXPECT_EQ(thread.connects.load(), 1);
    EXPECT_NE(thread.GetTimerId(), 0u);
    EXPECT_FALSE(thread.m_bAutoDelete);
    ASSERT_NE(options_->GetSettingsCounterRequest(), nullptr) << "built once at start";
    EXPECT_EQ(options_->GetSettingsCounterRequest()->GetRowCount(), 71);
    EXPECT_EQ(thread.CountOf(kRequestSettingsCounters), 1);
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 2; }));
    EXPECT_EQ(thread.CountOf(kRequestSettingsCounters), 2);
    EXPECT_EQ(thread.wakesTaken.load(), 0) << "both passes came from the timer";
}

// Rows ask the engine only when their source's counter moved; the view hears of every pass and of
// alert changes.
TEST_F(DataThreadTest, PassRefreshesRowsWhenTheirCounterMoved) {
    CTestDataThread& thread = Start(true, false);
    CCompGridData* tab = thread.GetGridData(4);
    EXPECT_EQ(thread.GetGridData(4), tab) << "one record per key";
    CCompData* row = AddRow(*tab, 1, 10);
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    EXPECT_EQ(thread.CountOf(kRequestQuoteSnapshot), 1) << "a new row asks in its first pass";
    {
        std::lock_guard<std::mutex> lock(tab->GetRowLock());
        EXPECT_DOUBLE_EQ(Shown(*row, rows::kLastPrice), 25.0);
        EXPECT_DOUBLE_EQ(Shown(*row, rows::kValue), 250.0);
    }
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 2; }));
    EXPECT_EQ(thread.CountOf(kRequestQuoteSnapshot), 1) << "no counter moved";

    {
        std::lock_guard<std::mutex> lock(thread.mutex);
        thread.price = 30.0;
        BumpSettingsCounter(thread.engineCounters, 0);
    }
    const int before = Passes();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= before + 2; }));
    EXPECT_EQ(thread.CountOf(kRequestQuoteSnapshot), 2);
    {
        std::lock_guard<std::mutex> lock(tab->GetRowLock());
        EXPECT_DOUBLE_EQ(Shown(*row, rows::kValue), 300.0);
        EXPECT_EQ(row->GetTickDirection(), CCompData::kRose);
    }

    thread.OnTabAlertChanged(4, 1);
    ASSERT_TRUE(PumpUntil([&] { return window_.CountOf(CCompDataThread::kTabAlertMessage) == 1; }));
    for (const auto& p : window_.posted)
        if (p.message == CCompDataThread::kTabAlertMessage) {
            EXPECT_EQ(p.wParam, 4u);
            EXPECT_EQ(p.lParam, 1);
        }
}

// A tab whose grid went leaves the map before the next pass: its rows ask nothing more.
TEST_F(DataThreadTest, ARemovedTabIsNoLongerValued) {
    CTestDataThread& thread = Start(true, false);
    AddRow(*thread.GetGridData(4), 1, 10);
    AddRow(*thread.GetGridData(5), 1, 10);
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    EXPECT_EQ(thread.CountOf(kRequestQuoteSnapshot), 2);

    thread.RemoveGridData(4);
    {
        std::lock_guard<std::mutex> lock(thread.mutex);
        BumpSettingsCounter(thread.engineCounters, 0);
    }
    const int before = Passes();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= before + 2; }));
    EXPECT_EQ(thread.CountOf(kRequestQuoteSnapshot), 3) << "only the remaining tab asked again";
}

TEST_F(DataThreadTest, TwoWakeUpsInARowPostOne) {
    CTestDataThread& thread = Start(true, false);
    thread.Wake();
    EXPECT_TRUE(thread.IsPassPending());
    thread.Wake();
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1 && !thread.IsPassPending(); }));
    EXPECT_EQ(thread.wakesTaken.load(), 1);
    thread.Wake();
    ASSERT_TRUE(PumpUntil([&] { return thread.wakesTaken.load() == 2; }));
}

TEST_F(DataThreadTest, AGeneralPreferencesChangeReloadsTheSettingsOnceAndOtherChangesDoNot) {
    CTestDataThread& thread = Start();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    const std::int32_t before = options_->GetLong(ids::kDefaultTrailingStopAlert);
    CGlobalOptionsCompanion elsewhere;  // another program's change lands in the registry
    elsewhere.Initialize();
    ASSERT_TRUE(elsewhere.SetLong(ids::kDefaultTrailingStopAlert, before + 5));
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 2; }));
    EXPECT_EQ(options_->GetLong(ids::kDefaultTrailingStopAlert), before) << "no change count moved";

    // Stored history and source data move rows 1 and 3 of the answer: no reload.
    {
        std::lock_guard<std::mutex> lock(thread.mutex);
        thread.engineCounters.AddHistoricalDataChange();
        thread.engineCounters.AddSettingsChange();
    }
    int passes = Passes();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= passes + 2; }));
    EXPECT_EQ(options_->GetSettingsCounters().Get(CSettingsCounters::kSettingsChangeSlot), 1u);
    EXPECT_EQ(options_->GetLong(ids::kDefaultTrailingStopAlert), before) << "rows 1 and 3 moved";

    // The engine's General page moves row 2.
    {
        std::lock_guard<std::mutex> lock(thread.mutex);
        thread.engineCounters.AddGeneralPreferencesChange();
    }
    passes = Passes();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= passes + 2; }));
    EXPECT_EQ(options_->GetLong(ids::kDefaultTrailingStopAlert), before + 5);
    EXPECT_EQ(options_->GetSettingsCounters().Get(CSettingsCounters::kGeneralPreferencesChangeSlot), 1u);
    EXPECT_FALSE(options_->ReloadIfEngineSettingsChanged()) << "already reloaded for that count";
}

// A pass blocked in a call to a hung engine: Stop gives up after its time and says so; once the
// call returns, the thread ends.
TEST_F(DataThreadTest, StopIsBoundedWhileAPassWaitsForTheEngine) {
    CTestDataThread& thread = Start(true, false);
    thread.Hang(true);
    thread.ResumeThread();
    ASSERT_TRUE(thread.WaitForCall(1));
    EXPECT_TRUE(thread.IsBusy());
    EXPECT_FALSE(thread.Stop(200));
    EXPECT_TRUE(thread.IsStopRequested());
    thread.Hang(false);
    EXPECT_TRUE(thread.Stop(CCompDataThread::kStopWaitMs));
    EXPECT_EQ(thread.CountOf(kRequestSettingsCounters), 1) << "no pass after the stop";
}

TEST_F(DataThreadTest, StopEndsAnIdleThreadAndFreesItsTabs) {
    CTestDataThread& thread = Start();
    thread.GetGridData(1);
    AddRow(*thread.GetGridData(2), 1, 5);
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    EXPECT_TRUE(thread.Stop());
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(thread.m_hThread, &code);
    EXPECT_NE(code, STILL_ACTIVE);
}

TEST_F(DataThreadTest, CountersOfTheRowsSourcesComeFromTheLastAnswer) {
    CTestDataThread& thread = Start(true, false);
    CSettingsCounters& engine = thread.engineCounters;
    for (int slot = 0; slot < CSettingsCounters::kSlotCount; ++slot)
        for (int n = 0; n < slot % 5; ++n) engine.Increment(slot);
    engine.SetDefaultRealtimeSource(16);
    engine.SetDefaultHistoricSource(1031);
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; }));
    struct Case {
        bool realtime;
        int id;
        double expected;
    };
    const Case cases[] = {
        {true, 0, static_cast<double>(engine.Get(16))},  // the default source: its counter
        {true, 7, static_cast<double>(engine.Get(7))},
        {true, 22, static_cast<double>(engine.Get(22))},
        {true, 2000, static_cast<double>(engine.Get(125))},
        {true, 2005, static_cast<double>(engine.Get(130))},
        {true, 23, 0},
        {true, -1, 0},
        {false, 1000, static_cast<double>(engine.Get(1031 - 977))},
        {false, 1031, static_cast<double>(engine.Get(1031 - 977))},
        {false, 1038, static_cast<double>(engine.Get(61))},
        {false, 999, 0},
        {false, 1039, 0},
    };
    for (const Case& c : cases) {
        const double counter =
            c.realtime ? thread.GetRealtimeUpdateCounter(c.id) : thread.GetHistoricUpdateCounter(c.id);
        EXPECT_EQ(counter, c.expected) << (c.realtime ? "real-time " : "historic ") << c.id;
    }
}

// The engine cannot be reached: the text goes to the view, never into a box on the data thread.
TEST_F(DataThreadTest, AFailureToConnectReachesTheViewNotABox) {
    CCompDataThread& thread = Start<CUnreachableDataThread>();
    ASSERT_TRUE(PumpUntil([&] { return window_.CountOf(CCompDataThread::kErrorTextsMessage) == 1; }));
    const std::vector<CDataThreadErrorText> texts = thread.TakeErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.Left(25), CString(L"JOVD Unable to create -> "));
    EXPECT_TRUE(thread.TakeErrorTexts().empty());
    ASSERT_TRUE(PumpUntil([&] { return Passes() >= 1; })) << "the thread runs on without the engine";
}

TEST_F(DataThreadTest, WithoutAViewErrorTextsGoToStandardError) {
    ::testing::internal::CaptureStderr();
    CCompDataThread& thread = Start<CUnreachableDataThread>(false);
    EXPECT_TRUE(thread.Stop());
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("JOVD Unable to create -> "), std::string::npos) << written;
    EXPECT_TRUE(thread.TakeErrorTexts().empty());
}

}  // namespace
