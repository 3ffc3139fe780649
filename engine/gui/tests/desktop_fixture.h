#pragma once
// The engine's GUI thread on a virtual X desktop of the test's own: the options, a global
// document, the thread with its hidden frame (its tray icon docked in the desktop's tray), and
// waits for what the desktop shows. The desktop is bare with a small tray, or the one users
// have: a window manager and a panel with a tray.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "common/helpers/text_cipher.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/gui_task_queue.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/start_message.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/object.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace jov::test {

inline bool WaitUntilTrue(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (auto deadline = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A start message "JOV News" ready to show (its settings stored), and the frame told it came.
inline void PostStartMessage(CGlobalOptions& options, HWND frame) {
    const char* key = "0123456789abcdefghijklmn";
    options.SetStringOption(kStartMessageKeyOption, CString(key));
    options.SetStringOption(kStartMessageStartMarkerOption, L"JOVSTART");
    options.SetStringOption(kStartMessageEndMarkerOption, L"JOVEND");
    const CString payload = EncryptText(
        L"{\"MessageStartValidator\":\"JOVSTART\",\"CaptionText\":\"JOV News\",\"MessageType\":1,"
        L"\"MessageShowCount\":2,\"MessageDate\":46000,\"MinVersion\":62210,\"EngineSpecific\":0,"
        L"\"MessageText\":\"A new release\",\"LinkText\":\"Read more\",\"MessageEndValidator\":\"JOVEND\"}",
        key);
    CString wire;
    wire.Format(L"%d~", payload.GetLength());
    options.SetAlertMessage(wire + payload);
    options.SetLongOption(208, 46000);
    options.SetLongOption(209, 1);
    options.SetLongOption(225, 1);
    ::PostMessage(frame, WM_JOV_START_MESSAGE, 0, 0);
}

enum class DesktopKind { BareWithTray, WindowManager, WindowManagerPanelAtBottom };

// `Thread` is the GUI thread class (CGuiThread or a test's own with more doors).
template <class Thread>
class DesktopFixture : public ::testing::Test {
  protected:
    explicit DesktopFixture(DesktopKind kind = DesktopKind::BareWithTray) : app_(L"JOVEng1"), kind_(kind) {
        app_.SetRegistryKey(L"Vantrell JOV");
    }
    void SetUp() override {
        if (kind_ != DesktopKind::BareWithTray)
            ASSERT_TRUE(desktop_.StartWithWindowManager(kind_ == DesktopKind::WindowManager
                                                            ? VirtualDesktop::PanelEdge::Top
                                                            : VirtualDesktop::PanelEdge::Bottom))
                << desktop_.Failure();
        else if (!desktop_.Start(true))
            GTEST_SKIP() << "Xvfb cannot run here";
        EngineShutdownFlag = false;
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        options_->BuildSourceLists();
        options_->SetGlobalDoc(&doc_);
        SetGlobalOptions(options_.get());
        thread_ = static_cast<Thread*>(
            AfxBeginThread(RUNTIME_CLASS(Thread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        ASSERT_NE(thread_, nullptr);
        thread_->ResumeThread();
        ASSERT_TRUE(WaitUntilTrue([&] { return thread_->m_pFrame.load() != nullptr; }));
        frame_ = thread_->m_pFrame.load();
        ASSERT_TRUE(thread_->HasToolkit());
    }
    void TearDown() override {
        if (thread_) {
            thread_->RequestStop();
            WaitForSingleObject(thread_->m_hThread, 10000);
            delete thread_;
        }
        if (options_) options_->SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }
    HWND FrameWindow() const { return thread_->m_hFrameWnd.load(); }
    // Runs `call` on the GUI thread, as a window's own code runs (its controls may only be read
    // there), and waits for it; false when it did not run within ten seconds.
    bool OnThread(const std::function<void()>& call) {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        if (!thread_->GetTasks()->Post([call, done] {
                call();
                done->set_value();
            }))
            return false;
        return finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
    // Waits (bounded) until `check`, run on the GUI thread, holds.
    bool WaitOnThread(const std::function<bool()>& check,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return WaitUntilTrue(
            [&] {
                bool holds = false;
                OnThread([&] { holds = check(); });
                return holds;
            },
            limit);
    }

    CWinApp app_;
    DesktopKind kind_;
    VirtualDesktop desktop_;
    std::unique_ptr<CGlobalOptions> options_;
    CGlobalDoc doc_;
    Thread* thread_ = nullptr;
    CHiddenFrame* frame_ = nullptr;
};

}  // namespace jov::test
