#pragma once
// What the companion's road tests share: the fake EODHD's answers for TEST.US, the view's
// stand-in window on the test thread, and a data thread that records every request it sends.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/client/request_array.h"
#include "companion/core/datathread/comp_data_thread.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/global_options_companion.h"
#include "platform/win/message_box.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test::companion {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline constexpr const char* kKey = "companion-road-key-5c2a";
// The day quote's field rows and the historical request's rows with a purchase date.
inline constexpr LONG kDayQuoteRows = 214;
inline constexpr LONG kRangeRows = 12;

// The live answer of EODHD's Live Stock Prices API (CSV) with the last price given.
inline std::string LivePrice(const std::string& close) {
    return "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n"
           "TEST.US,1709733600,0,41.5,43.25,41.25," +
           close + ",1250000,41.75,0.75,1.8\n";
}

// Split-adjusted daily bars (Technical Indicator API, function=splitadjusted, CSV).
inline constexpr const char* kDaily =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-29,40.1,41.2,39.8,40.5,900000\n"
    "2024-03-01,40.5,41.9,40.2,41.4,950000\n"
    "2024-03-04,41.4,42.1,41.0,41.6,870000\n"
    "2024-03-05,41.6,42.0,41.1,41.75,910000\n";

inline std::string AsJson(const std::string& csv) {
    std::string json = "[";
    std::size_t at = csv.find('\n') + 1;
    while (at < csv.size()) {
        const std::size_t end = csv.find('\n', at);
        const std::string line = csv.substr(at, end - at);
        at = end + 1;
        std::vector<std::string> cells;
        for (std::size_t from = 0;;) {
            const std::size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        if (json.size() > 1) json += ",";
        json += R"({"date":")" + cells[0] + R"(","open":)" + cells[1] + R"(,"high":)" + cells[2] +
                R"(,"low":)" + cells[3] + R"(,"close":)" + cells[4] + R"(,"volume":)" + cells[5] + "}";
    }
    return json + "]";
}

// The view's stand-in.
class CCountingWindow : public CWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= WM_USER) posted.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int CountOf(UINT message) const {
        int n = 0;
        for (UINT m : posted) n += m == message;
        return n;
    }
    std::vector<UINT> posted;
};

// Dispatches the test thread's messages until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// What one request of the data thread asked, and whether the engine answered.
struct SentRequest {
    LONG code = 0;
    CString symbol;
    LONG rows = 0;
    std::vector<LONG> fields;
    bool answered = false;
    // The answer cells (cell 1) as numbers, after the call.
    std::vector<double> answers;
    Clock::time_point at;
};

// The data thread, recording every request it sends and when it had connected.
class CRecordedDataThread : public CCompDataThread {
  public:
    using CCompDataThread::CCompDataThread;

    bool GetGroupInfo(CRequestArray& request) override {
        WaitWhileHeld();
        SentRequest sent;
        sent.code = request.GetRequestCode();
        sent.symbol = request.GetSymbol();
        sent.rows = request.GetRowCount();
        sent.at = Clock::now();
        for (LONG row = 1; row <= request.GetRowCount(); ++row)
            sent.fields.push_back(request.GetCellInt(row, 0));
        sent.answered = CCompDataThread::GetGroupInfo(request);
        for (LONG row = 1; row <= request.GetRowCount(); ++row)
            sent.answers.push_back(request.GetRowNumber(row));
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.push_back(std::move(sent));
        return sent_.back().answered;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->hwnd == nullptr && msg->message == kWakeMessage) ++wakesTaken;
        return CCompDataThread::PreTranslateMessage(msg);
    }
    std::vector<SentRequest> Sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    int CountOf(LONG code) const {
        int n = 0;
        for (const SentRequest& sent : Sent()) n += sent.code == code;
        return n;
    }
    Clock::time_point ConnectedAt() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return connectedAt_;
    }

    // The next request waits before it is sent until Release: the thread is inside a pass and
    // takes no message meanwhile.
    void HoldNextRequest() {
        std::lock_guard<std::mutex> lock(holdMutex_);
        holdNext_ = true;
    }
    bool WaitUntilHeld(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(holdMutex_);
        return holdChanged_.wait_for(lock, limit, [&] { return held_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(holdMutex_);
        holdNext_ = false;
        held_ = false;
        holdChanged_.notify_all();
    }

    std::atomic<int> wakesTaken{0};

  protected:
    void ConnectEngine() override {
        CCompDataThread::ConnectEngine();
        std::lock_guard<std::mutex> lock(mutex_);
        connectedAt_ = Clock::now();
    }

  private:
    void WaitWhileHeld() {
        std::unique_lock<std::mutex> lock(holdMutex_);
        if (!holdNext_) return;
        held_ = true;
        holdChanged_.notify_all();
        holdChanged_.wait(lock, [&] { return !held_; });
    }

    mutable std::mutex mutex_;
    std::vector<SentRequest> sent_;
    Clock::time_point connectedAt_{};
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool holdNext_ = false;
    bool held_ = false;
};

// The fake's live price, changed by the test while the fake serves it.
class CLivePrice {
  public:
    void Set(const std::string& price) {
        std::lock_guard<std::mutex> lock(mutex_);
        price_ = price;
    }
    std::string Get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return price_;
    }

  private:
    mutable std::mutex mutex_;
    std::string price_ = "42.5";
};

// The fake's answers: the live price, daily bars for any history, an empty list for anything
// else.
inline void ServeTestSymbol(FakeHttpServer& fake, const CLivePrice& price) {
    fake.SetFallback([&price](const HttpRequestSeen& request) {
        const std::string path = request.Path();
        if (path.rfind("/api/real-time/", 0) == 0) return HttpAnswer::Text(200, LivePrice(price.Get()));
        if (path.rfind("/api/technical/", 0) == 0)
            return HttpAnswer::Text(200, request.target.find("fmt=csv") != std::string::npos
                                             ? std::string(kDaily)
                                             : AsJson(kDaily));
        return HttpAnswer::Text(200, "[]");
    });
}

// The live-price requests the fake has seen.
inline std::size_t LivePriceRequests(const FakeHttpServer& fake) {
    std::size_t count = 0;
    for (const HttpRequestSeen& request : fake.Requests())
        count += request.Path().rfind("/api/real-time/", 0) == 0;
    return count;
}

// The companion as its start-up makes it, from the settings stored when it is made: its options,
// its view (a window of the test thread) and its data thread with one tab. A box from any thread
// but the test's fails the test.
class CCompanionUnderTest {
  public:
    CCompanionUnderTest() {
        CJOVEngineDriver::ForgetReportedFailure();
        options_.Initialize();
        options_.BuildSourceLists();
        EXPECT_TRUE(window_.Create());
        const DWORD testThread = GetCurrentThreadId();
        previousBoxes_ = jov::SetMessageBoxHandler([testThread](const jov::MessageBoxRequest& box) {
            if (GetCurrentThreadId() != testThread)
                ADD_FAILURE() << "a box from the data thread: " << box.text.ToUtf8();
            return IDOK;
        });
    }
    ~CCompanionUnderTest() {
        if (thread_) {
            thread_->Release();
            EXPECT_TRUE(thread_->Stop());
        }
        thread_.reset();
        window_.DestroyWindow();
        jov::SetMessageBoxHandler(previousBoxes_);
    }
    CCompanionUnderTest(const CCompanionUnderTest&) = delete;
    CCompanionUnderTest& operator=(const CCompanionUnderTest&) = delete;

    // The thread, created suspended with its view (none: headless) and one tab.
    CRecordedDataThread& MakeThread(bool withView = true) {
        thread_ = std::make_unique<CRecordedDataThread>(options_);
        if (withView) thread_->SetNotifyWindow(window_.m_hWnd);
        EXPECT_TRUE(thread_->CreateThread(CREATE_SUSPENDED));
        tab_ = thread_->GetGridData(1);
        return *thread_;
    }
    // A position of `quantity` TEST.US on EODHD (live and history), bought at `paid`.
    CCompData* AddRow(double quantity, double paid = 0) {
        namespace rows = jov::companion::rows;
        auto row = std::make_unique<CCompData>(options_);
        row->SetSymbol(L"TEST.US");
        row->SetFieldText(rows::kSource, L"EODHD");
        row->SetFieldText(rows::kHistoricSource, L"EODHD");
        row->SetFieldNumber(rows::kQuantity, quantity);
        if (paid != 0) row->SetFieldNumber(rows::kPurchasePrice, paid);
        return tab_->AttachRow(1, std::move(row));
    }
    // Under the tab's row lock, as the grid reads and edits rows.
    double Shown(const CCompData& row, LONG field) const {
        std::lock_guard<std::mutex> lock(tab_->GetRowLock());
        const COleVariant value = row.GetFieldValue(field);
        return value.vt == VT_R8 ? value.dblVal : 0.0;
    }
    int TickDirection(const CCompData& row) const {
        std::lock_guard<std::mutex> lock(tab_->GetRowLock());
        return row.GetTickDirection();
    }
    void Edit(const std::function<void()>& edit) {
        std::lock_guard<std::mutex> lock(tab_->GetRowLock());
        edit();
    }
    int Passes() const { return window_.CountOf(CCompDataThread::kPassEndedMessage); }
    int Posted(UINT message) const { return window_.CountOf(message); }
    bool WaitForPasses(int more, std::chrono::milliseconds limit = 30s) {
        const int target = Passes() + more;
        return PumpUntil([&] { return Passes() >= target; }, limit);
    }
    CGlobalOptionsCompanion& Options() { return options_; }
    CRecordedDataThread& Thread() { return *thread_; }

  private:
    CGlobalOptionsCompanion options_;
    CCountingWindow window_;
    std::unique_ptr<CRecordedDataThread> thread_;
    CCompGridData* tab_ = nullptr;
    jov::MessageBoxHandler previousBoxes_;
};

}  // namespace jov::test::companion
