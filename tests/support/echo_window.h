#pragma once
// A window that answers WM_ECHO with wParam + 1: the far end of the message round trips that
// benchmarks and tests time.

#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace jov::test {

inline constexpr UINT WM_ECHO = WM_USER + 1;

class CEchoWnd : public CWnd {
    LRESULT OnEcho(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }
    DECLARE_MESSAGE_MAP()
};

}  // namespace jov::test
