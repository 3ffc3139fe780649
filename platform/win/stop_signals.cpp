#include "platform/win/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace jov::win {
namespace {

std::atomic<bool> gWatching{false};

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
        std::thread([onStop = std::move(onStop), set]() {
            pthread_setname_np(pthread_self(), "Stop Signals");
            for (;;) {
                int signalNumber = 0;
                if (sigwait(&set, &signalNumber) == 0 && onStop) onStop(signalNumber);
            }
        }).detach();
    } catch (...) {
        gWatching.store(false);
        return false;
    }
    return true;
}

}  // namespace jov::win
