#pragma once
// The notices a test's window received: the lParam of each queued message of one kind, taken
// off the queue.

#include <vector>

#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace jov::historic::test {

inline std::vector<LPARAM> TakeNotices(CWnd& window, UINT message) {
    std::vector<LPARAM> codes;
    MSG msg;
    for (int i = 0; i < 50 && PeekMessage(&msg, window, 0, 0, PM_REMOVE); ++i)
        if (msg.message == message) codes.push_back(msg.lParam);
    return codes;
}

}  // namespace jov::historic::test
