// The FMP updater's stop rule: the start-up notice goes to the GUI once per database object, and
// a stop is only granted once the FMP historical connection, which shares the database, is gone.

#include <gtest/gtest.h>

#include "engine/database/database.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/fmp_updater_stop.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

int CountMessages(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam) {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, window, 0, 0, PM_REMOVE))
        if (msg.message == message && msg.wParam == wParam && msg.lParam == lParam) ++count;
    return count;
}

TEST(FMPUpdaterStopTest, NoticeOncePerDatabaseAndStopOnlyAfterTheHistoricalConnectionCloses) {
    CWnd gui;
    gui.Create(L"gui window");
    CVDBDatabase first;
    CVDBDatabase second;
    std::atomic<bool>& closed = GetFMPRequestCatalog().historicConnectionClosed;
    closed = false;

    EXPECT_FALSE(CheckFMPUpdaterStop(first, gui, false));
    EXPECT_FALSE(CheckFMPUpdaterStop(first, gui, true))
        << "the historical connection still reads the database";
    EXPECT_EQ(CountMessages(gui, WM_USER + 31, 1, 0), 1) << "later calls post nothing";

    EXPECT_FALSE(CheckFMPUpdaterStop(second, gui, false));
    EXPECT_EQ(CountMessages(gui, WM_USER + 31, 1, 0), 1) << "another database object has its own notice";

    closed = true;
    EXPECT_FALSE(CheckFMPUpdaterStop(first, gui, false)) << "no stop asked";
    EXPECT_TRUE(CheckFMPUpdaterStop(first, gui, true));
    EXPECT_EQ(CountMessages(gui, WM_USER + 31, 1, 0), 0);
    closed = false;
}

}  // namespace
