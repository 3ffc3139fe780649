#include "platform/win/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

using namespace jov::win;

namespace {

int WriteMarker(const CrashCallbackInfo& info, void* userData) {
    const char* text = static_cast<const char*>(userData);
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    if (info.signalNumber == SIGSEGV) ignored = ::write(STDERR_FILENO, " SEGV", 5);
    if (info.signalNumber == SIGABRT) ignored = ::write(STDERR_FILENO, " ABRT", 5);
    (void)ignored;
    return 1;
}

// Deep enough to overflow any stack; the depth check only keeps the compiler from calling it
// endless.
int Recurse(int depth) {
    volatile char buffer[4096];
    buffer[0] = static_cast<char>(depth);
    if (depth > (1 << 30)) return buffer[0];
    return Recurse(depth + 1) + buffer[0];
}

// A real invalid write, raised by the processor rather than caught beforehand by the undefined
// behaviour checks of an instrumented build.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
    volatile int* null = nullptr;
    *null = 1;
}

int NeverReturn(const CrashCallbackInfo&, void*) {
    for (;;) ::pause();
}

}  // namespace

class CrashHandlerDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CrashHandlerDeathTest, CallbackRunsThenTheSignalEndsTheProcess) {
    EXPECT_EXIT(
        {
            InstallCrashHandler(WriteMarker, const_cast<char*>("snapshot filled"));
            WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "snapshot filled SEGV");
    EXPECT_EXIT(
        {
            InstallCrashHandler(WriteMarker, const_cast<char*>("snapshot filled"));
            ::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "snapshot filled ABRT");
}

TEST_F(CrashHandlerDeathTest, StackOverflowReachesTheCallbackOnTheAlternateStack) {
    EXPECT_EXIT(
        {
            InstallCrashHandler(WriteMarker, const_cast<char*>("overflow seen"));
            Recurse(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "overflow seen SEGV");
}

TEST_F(CrashHandlerDeathTest, ACallbackThatNeverReturnsIsCutOff) {
    EXPECT_EXIT(
        {
            SetCrashCallbackTimeLimit(1);
            InstallCrashHandler(NeverReturn, nullptr);
            ::raise(SIGBUS);
        },
        ::testing::KilledBySignal(SIGALRM), "collecting the crash-time status");
}

TEST(CrashHandler, InstallOnceUninstallRestores) {
    // Whatever handled the signal before (the default, or a sanitizer's) is what comes back.
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    EXPECT_EQ(InstallCrashHandler(WriteMarker, nullptr), 0);
    EXPECT_TRUE(IsCrashHandlerInstalled());
    EXPECT_NE(InstallCrashHandler(WriteMarker, nullptr), 0);
    EXPECT_EQ(UninstallCrashHandler(), 0);
    EXPECT_FALSE(IsCrashHandlerInstalled());
    EXPECT_NE(UninstallCrashHandler(), 0);
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    EXPECT_EQ(current.sa_handler, before.sa_handler);
}
