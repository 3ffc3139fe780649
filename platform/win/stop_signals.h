#pragma once
// Stop requests from the system (SIGINT, SIGTERM, SIGHUP) delivered as an ordinary call on a
// thread of their own instead of inside a signal handler, so the program may post messages,
// take locks and log in answer to them.

#include <functional>

#include "platform/win/export.h"

namespace jov::win {

// Blocks the stop signals in the calling thread (call it before any other thread starts, so
// that every thread inherits the mask) and starts a waiting thread that calls onStop with the
// signal number for every stop signal that arrives. Once per process; false when the waiting
// thread could not be started or it already runs.
JOV_WIN_API bool WatchStopSignals(std::function<void(int signalNumber)> onStop);

// A closed standard output or a peer gone in the middle of a write is an error return of the
// write, never the end of the process: SIGPIPE is ignored. Called at every program's start and
// by the COM runtime's initialisation; any number of times.
JOV_WIN_API void IgnoreBrokenPipes();

}  // namespace jov::win
