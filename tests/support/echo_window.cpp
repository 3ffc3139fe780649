#include "tests/support/echo_window.h"

#include <future>

#include "platform/win/message_map.h"
#include "platform/win/thread_id.h"

namespace jov::test {

BEGIN_MESSAGE_MAP(CEchoWnd, CWnd)
ON_MESSAGE(WM_ECHO, OnEcho)
END_MESSAGE_MAP()

void ServeWithGetMessage(const std::function<void()>& ready) {
    ready();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
}

EchoThread::EchoThread(Serve serve) {
    std::promise<std::pair<DWORD, HWND>> started;
    auto future = started.get_future();
    thread_ = std::thread([&started, serve = std::move(serve)] {
        CEchoWnd window;
        window.Create(L"echo");
        auto ready = [&] { started.set_value({GetCurrentThreadId(), window.m_hWnd}); };
        if (serve)
            serve(ready);
        else
            ServeWithGetMessage(ready);
        window.DestroyWindow();
    });
    std::tie(threadId_, hwnd_) = future.get();
}

EchoThread::~EchoThread() {
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

}  // namespace jov::test
