#pragma once
// The engine's quote path as the end-to-end tests of the polling threads drive it: the options
// object with the provider hosts pointed at a fake server on 127.0.0.1, the quote layer over
// it, the day-quote handler that answers requests and starts the streaming threads, and a
// notification window that receives WM_USER+21.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/providers/registry.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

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

    FakeHttpServer server;
    std::unique_ptr<CGlobalOptions> options;
    CWnd window;
    CDayQuoteThread quotes;
};

}  // namespace jov::test
