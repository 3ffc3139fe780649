#include "platform/win/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace jov::win {
namespace {

std::atomic<bool> gWatching{false};
pthread_t gWatcher;

// A thread that a library started before the stop signals were blocked still takes them: the
// signal goes on to the watching thread, where it is waited for, instead of ending the process.
void ForwardToWatcher(int signalNumber) { pthread_kill(gWatcher, signalNumber); }

sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void IgnoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool WatchStopSignals(std::function<void(int signalNumber)> onStop) {
    if (gWatching.exchange(true)) return false;
    sigset_t set = StopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        std::thread watcher([onStop = std::move(onStop), set]() {
            pthread_setname_np(pthread_self(), "Stop Signals");
            for (;;) {
                int signalNumber = 0;
                if (sigwait(&set, &signalNumber) == 0 && onStop) onStop(signalNumber);
            }
        });
        gWatcher = watcher.native_handle();
        watcher.detach();
        struct sigaction forward {};
        forward.sa_handler = ForwardToWatcher;
        sigfillset(&forward.sa_mask);
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &forward, nullptr);
    } catch (...) {
        gWatching.store(false);
        return false;
    }
    return true;
}

}  // namespace jov::win
