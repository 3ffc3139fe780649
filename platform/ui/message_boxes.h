#pragma once
// Message boxes with a face: while the toolkit runs, a box asked for on its thread is a real
// modal dialog (the thread's queue keeps being served while it is open); boxes asked for on
// other threads keep the headless answer.

namespace jov::ui {

void InstallToolkitMessageBoxes();
void RemoveToolkitMessageBoxes();

}  // namespace jov::ui
