#pragma once
// Waiting on the toolkit's thread for a grid's cells to be painted: the toolkit's loop runs until
// the grid's face has painted its cells, or a time limit passes.

#include "platform/ui/grid_view.h"
#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"

namespace jov::test {

// Runs the toolkit's loop until the grid's cells were painted since `before` was read (the paint
// ends the loop) or `limitMs` passed; false when no paint came.
inline bool RunLoopUntilPainted(jov::ui::GridView& view, int before, UINT limitMs = 2000) {
    if (view.GetCellPaintCount() != before) return true;
    view.SetCellPaintListener([] { PostQuitMessage(0); });
    // A thread's timer (no window) is named by what SetTimer returns.
    const UINT_PTR timer = SetTimer(nullptr, 0, limitMs, nullptr);
    jov::ui::RunToolkitLoop([timer](MSG& msg) {
        if (msg.message == WM_TIMER && msg.wParam == timer) PostQuitMessage(0);
    });
    KillTimer(nullptr, timer);
    view.SetCellPaintListener({});
    return view.GetCellPaintCount() != before;
}

// Lets the toolkit finish what is pending (a first layout, a repaint) until it has painted the
// grid's cells no more for `quietMs`.
inline void SettleGridPaints(jov::ui::GridView& view, UINT quietMs = 50) {
    for (int round = 0; round < 20; ++round)
        if (!RunLoopUntilPainted(view, view.GetCellPaintCount(), quietMs)) return;
}

}  // namespace jov::test
