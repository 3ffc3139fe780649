#pragma once
// Message boxes with a face: while the toolkit runs, a box asked for on its thread is a real
// modal dialog (the thread's queue keeps being served while it is open); boxes asked for on
// other threads keep the headless answer.

#include "platform/win/cstring.h"

namespace jov::ui {

// A modal box with OK only, a heading above its text and, when `checkText` is not empty, an
// unticked check box. Whether the box was ticked; false without a box (not on the toolkit's
// thread, or no toolkit).
bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                         const CString& checkText);

}  // namespace jov::ui
