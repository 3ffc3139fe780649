// The GUI thread's test door of the engine's window tests, built into this program as well: its
// desktop tests drive the live-data windows on the GUI thread through the same door.
#include "engine/gui/tests/door_gui_thread.cpp"  // NOLINT(bugprone-suspicious-include)
