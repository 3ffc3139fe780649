// jovEng1: the long-running engine process.

#include <csignal>
#include <cstdio>
#include <semaphore>

namespace {

std::binary_semaphore gStopRequested{0};

extern "C" void OnStopSignal(int) { gStopRequested.release(); }

}  // namespace

int main() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::fprintf(stderr, "jovEng1: running; Ctrl+C or SIGTERM stops it\n");
    gStopRequested.acquire();
    std::fprintf(stderr, "jovEng1: stopped\n");
    return 0;
}
