#pragma once
// A small crash handler in place of an outside crash reporter. Once installed, a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) runs the registered callback once, on an alternate
// signal stack of the crashing thread when that thread has one (so that a stack overflow is
// caught too), and then the signal's default action ends the process (with a core dump where
// the system keeps them). Nothing is uploaded: the handler writes the crash's report into the
// folder given to SetCrashReportFolder (crash_report.h), when one is, and names it on standard
// error; then the callback runs.
//
// The handler's own work uses async-signal-safe calls only. The callback runs inside the signal
// handler, on whatever thread crashed: it must not wait for anything that the crashed thread may
// hold. A report or callback that never ends is cut off after a time limit, kCrashCallbackSeconds unless set
// (SIGALRM's default action ends the process), and a second crash while the callback runs ends the process at
// once.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov::win {

struct JOV_WIN_API CrashCallbackInfo {
    int signalNumber = 0;
    DWORD threadId = 0;  // the crashing thread
};

// Return 1 to go on with the default processing (the process ends either way).
using CrashCallback = int (*)(const CrashCallbackInfo& info, void* userData);

inline constexpr unsigned kCrashCallbackSeconds = 10;
// Changes the time limit of the callback (whole seconds, at least 1).
JOV_WIN_API void SetCrashCallbackTimeLimit(unsigned seconds);

// Installs the handler for the process and gives the calling thread its alternate stack. 0 on
// success; non-zero when a handler is already installed or a signal action could not be set.
JOV_WIN_API int InstallCrashHandler(CrashCallback callback, void* userData);
// Restores the signal actions that were in force before; 0 on success, 1 when none was installed.
JOV_WIN_API int UninstallCrashHandler();
JOV_WIN_API bool IsCrashHandlerInstalled();

// Per thread: an alternate signal stack, so that a crash by stack overflow on this thread still
// reaches the callback. 0 on success.
JOV_WIN_API int InstallCrashHandlerOnCurrentThread();
JOV_WIN_API int UninstallCrashHandlerFromCurrentThread();

}  // namespace jov::win
