#include "tests/support/echo_window.h"

#include "platform/win/message_map.h"

namespace jov::test {

BEGIN_MESSAGE_MAP(CEchoWnd, CWnd)
    ON_MESSAGE(WM_ECHO, OnEcho)
END_MESSAGE_MAP()

}  // namespace jov::test
