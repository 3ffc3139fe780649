#pragma once
// The engine's quote path as the end-to-end tests of the polling threads drive it: the options
// object with the provider hosts pointed at a fake server on 127.0.0.1, the quote layer over
// it, the day-quote handler that answers requests and starts the streaming threads, and a
// notification window that receives WM_USER+21.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/providers/registry.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote_stream.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/clock.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

// One way every answer of a provider fails to serve a quote: the case's name, the answer, and
// the words of the status line that tells it.
struct FailingAnswer {
    const char* what;
    HttpAnswer answer;
    const wchar_t* told;
};
inline void PrintTo(const FailingAnswer& failing, std::ostream* out) { *out << failing.what; }
// The name of a test of that case.
inline std::string FailingAnswerName(const ::testing::TestParamInfo<FailingAnswer>& info) {
    return info.param.what;
}

class PollingStreamTest : public ::testing::Test {
  protected:
    // The sources whose streaming threads these tests start.
    static constexpr int kStreamSources[] = {1, 2, 5, 15, 16, 18, 2005};

    PollingStreamTest() {
        options = std::make_unique<CGlobalOptions>();
        options->Initialize();
        options->BuildSourceLists();
        SetGlobalOptions(options.get());
        InstallQuoteSettings(*options);
        RegisterProviderSources();
        const std::string url = server.BaseUrl();
        const CString base(std::wstring(url.begin(), url.end()).c_str());
        options->SetStringOption(904, base + L"/");
        options->SetStringOption(905, base + L"/");
        options->SetStringOption(906, base);
        options->SetStringOption(907, base);
        options->SetStringOption(260, L"eodhd-demo-key");
        options->SetStringOption(261, L"fmp-demo-key");
        window.Create(L"notification window");
        quotes.SetNotifyWindow(window);
        // The status logs live as long as the process: each test reads only its own lines.
        for (int source : kStreamSources) GetStatusLog(source)->Clear();
    }

    ~PollingStreamTest() override {
        // Every streaming thread ends before its quote set goes.
        for (int source : kStreamSources) StopStreamOf(source);
        SetGlobalOptions(nullptr);
    }

    // Stops the streaming thread of the source's quote set, if it has one, and waits for its end.
    void StopStreamOf(LONG source) {
        CDayQuote* set = quotes.FindQuoteSet(source);
        if (!set || !set->GetStream()) return;
        IQuoteStream* stream = set->GetStream();
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!stream->HasEnded() && GetTickCount64() < deadline) {
            stream->Stop();
            Sleep(5);
        }
    }

    // A day-quote request through the handler, as the router passes it.
    std::unique_ptr<CMemoryRequest> Ask(const CString& symbol, LONG source, std::vector<LONG> fields) {
        auto request = std::make_unique<CMemoryRequest>(symbol, source, std::move(fields));
        quotes.HandleRequest(*request);
        return request;
    }

    // Waits until `done` holds (false when the time is up): a stream's notice of a serving change
    // comes before its cycle has read the answer and logged it, so a test that waits for the
    // quote or the log itself does not race the cycle.
    template <typename Done>
    static bool WaitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        for (const auto until = std::chrono::steady_clock::now() + timeout; !done(); Sleep(5))
            if (std::chrono::steady_clock::now() >= until) return false;
        return true;
    }

    // Waits for a message of that kind (and wParam) at the notification window.
    bool WaitForNotification(UINT message, WPARAM wParam,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
        MSG msg;
        while (GetTickCount64() < deadline) {
            while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
                if (msg.message == message && msg.wParam == wParam) return true;
            }
            Sleep(2);
        }
        return false;
    }

    // Drops the notifications that wait at the window.
    void DrainNotifications() {
        MSG msg;
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
        }
    }

    static CString Log(int id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }
    // The lines of the logs together.
    static size_t LineCount(const std::vector<int>& logs) {
        size_t lines = 0;
        for (int id : logs) {
            const std::wstring text = Log(id).GetString();
            lines += static_cast<size_t>(std::count(text.begin(), text.end(), L'\n'));
        }
        return lines;
    }

    // With the engine's clock fixed and every answer of the source's provider failing the same
    // way (the fake routed so, the poll interval a second): the quote waits as "Busy..." within
    // the outage bound and answers "not available" once the bound has passed, without a new
    // poll; over the polls the clock's steps bring, `logs` together hold one line, the one that
    // says `told`.
    void ExpectFailingAnswersEndNotAvailable(const CString& symbol, LONG source, const std::vector<int>& logs,
                                             const wchar_t* told) {
        DrainNotifications();
        EXPECT_EQ(kStatusBusy, Ask(symbol, source, {100})->GetStatus());
        ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
        // The notice that follows the first answer, once the answer has been read.
        ASSERT_TRUE(WaitForNotification(kMsgQuotesChanged, static_cast<WPARAM>(source)));
        jov::Clock::Advance(std::chrono::seconds(29));
        ASSERT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10))) << "the step made a poll due";
        Sleep(1500);  // a tick passes, and the poll's answer fails
        EXPECT_EQ(kStatusBusy, Ask(symbol, source, {100})->GetStatus()) << "within the bound";
        jov::Clock::Advance(std::chrono::seconds(2));
        EXPECT_TRUE(WaitUntil([&] { return Ask(symbol, source, {100})->GetStatus() == kStatusNotAvailable; }))
            << "past the bound";
        const size_t asked = server.RequestCount();
        DrainNotifications();
        jov::Clock::Advance(std::chrono::seconds(2));
        ASSERT_TRUE(server.WaitForRequests(asked + 1, std::chrono::seconds(10)));
        ASSERT_TRUE(WaitForNotification(kMsgQuotesChanged, static_cast<WPARAM>(source)));
        CString all;
        for (int id : logs) all += Log(id);
        EXPECT_EQ(1u, LineCount(logs)) << all.ToUtf8();
        EXPECT_GE(all.Find(told), 0) << all.ToUtf8();
    }
    // The provider's answer at `path` serves again: stepping the fixed clock a poll on at a time,
    // the quote shows `price` within 10 s (a request that was still out when the answer changed
    // holds the quote until it ends, and the pass after that needs a step of its own).
    void ExpectServedAgain(const std::string& path, const std::string& answer, const CString& symbol,
                           LONG source, double price) {
        server.Route(path, HttpAnswer::Text(200, answer));
        bool served = false;
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !served && std::chrono::steady_clock::now() < until;) {
            jov::Clock::Advance(std::chrono::seconds(2));
            served = WaitUntil([&] { return Ask(symbol, source, {100})->GetStatus() == kStatusOk; },
                               std::chrono::milliseconds(1500));
        }
        EXPECT_TRUE(served);
        EXPECT_DOUBLE_EQ(price, Ask(symbol, source, {100})->Answer(1).d);
    }

    FakeHttpServer server;
    std::unique_ptr<CGlobalOptions> options;
    CWnd window;
    CDayQuoteThread quotes;
};

}  // namespace jov::test
