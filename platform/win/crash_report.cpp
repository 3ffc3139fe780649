#include "platform/win/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/win/clock.h"

namespace jov::win {
namespace {

constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kProgramCapacity = 64;
constexpr int kBacktraceDepth = 64;

std::mutex gFolderLock;  // setting the folder only; never taken by the handler
char gFolder[kPathCapacity] = {};
char gProgram[kProgramCapacity] = {};
std::atomic<bool> gFolderSet{false};

std::atomic<const std::string*> gSections[kCrashReportSectionCount] = {};
// Set once a report is being written: a section replaced from then on is never freed, since
// the handler may be writing it.
std::atomic<bool> gWriting{false};

// Text built in a fixed buffer, with nothing but plain stores: usable inside a signal handler.
class FixedText {
  public:
    void Append(const char* text) {
        while (text && *text && length_ + 1 < sizeof(buffer_)) buffer_[length_++] = *text++;
        buffer_[length_] = '\0';
    }
    void AppendNumber(std::uint64_t value, int width = 0) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && count < static_cast<int>(sizeof(digits)));
        while (count < width && count < static_cast<int>(sizeof(digits))) digits[count++] = '0';
        while (count > 0 && length_ + 1 < sizeof(buffer_)) buffer_[length_++] = digits[--count];
        buffer_[length_] = '\0';
    }
    void AppendHex(std::uintptr_t value) {
        Append("0x");
        char digits[2 * sizeof(value)];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value && count < static_cast<int>(sizeof(digits)));
        while (count > 0 && length_ + 1 < sizeof(buffer_)) buffer_[length_++] = digits[--count];
        buffer_[length_] = '\0';
    }
    const char* Text() const { return buffer_; }
    std::size_t Length() const { return length_; }

  private:
    char buffer_[kPathCapacity + 256] = {};
    std::size_t length_ = 0;
};

const char* SignalName(int signalNumber) {
    switch (signalNumber) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

bool WriteAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const FixedText& text) { return WriteAll(fd, text.Text(), text.Length()); }

}  // namespace

bool SetCrashReportFolder(const std::filesystem::path& folder, std::string_view program) {
    std::lock_guard<std::mutex> guard(gFolderLock);
    gFolderSet.store(false);
    const std::string text = folder.string();
    if (text.empty() || text.size() + kProgramCapacity + 64 >= kPathCapacity) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return false;
    std::memcpy(gFolder, text.c_str(), text.size() + 1);
    const std::size_t length = program.size() < kProgramCapacity - 1 ? program.size() : kProgramCapacity - 1;
    std::memcpy(gProgram, program.data(), length);
    gProgram[length] = '\0';
    gFolderSet.store(true);
    return true;
}

void SetCrashReportSection(int index, std::string_view text) {
    if (index < 0 || index >= kCrashReportSectionCount) return;
    const std::string* fresh = text.empty() ? nullptr : new std::string(text);
    const std::string* old = gSections[index].exchange(fresh);
    // The exchange comes first: a report that began after it reads the fresh text.
    if (!gWriting.load()) delete old;
}

void ClearCrashReportSections() {
    for (int i = 0; i < kCrashReportSectionCount; ++i) SetCrashReportSection(i, {});
}

void PrepareCrashBacktrace() {
    void* frames[2];
    ::backtrace(frames, 2);
}

bool WriteCrashReport(int signalNumber, long sender, const void* faultAddress, DWORD threadId) {
    gWriting.store(true);
    if (!gFolderSet.load()) return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Plain calendar arithmetic, without the C library's time functions, which a signal handler
    // may not call.
    const SYSTEMTIME time =
        jov::ToSystemTime(std::chrono::system_clock::time_point(std::chrono::seconds(now.tv_sec)));
    const pid_t pid = ::getpid();

    FixedText path;
    path.Append(gFolder);
    path.Append("/");
    path.Append(gProgram);
    path.Append("-");
    path.AppendNumber(static_cast<std::uint64_t>(time.wYear), 4);
    path.AppendNumber(time.wMonth, 2);
    path.AppendNumber(time.wDay, 2);
    path.Append("-");
    path.AppendNumber(time.wHour, 2);
    path.AppendNumber(time.wMinute, 2);
    path.AppendNumber(time.wSecond, 2);
    path.Append("-");
    path.AppendNumber(static_cast<std::uint64_t>(pid));
    path.Append(".txt");

    const int fd = ::open(path.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    if (written) {
        FixedText head;
        head.Append(gProgram);
        head.Append(" crash report\nTime: ");
        head.AppendNumber(static_cast<std::uint64_t>(time.wYear), 4);
        head.Append("-");
        head.AppendNumber(time.wMonth, 2);
        head.Append("-");
        head.AppendNumber(time.wDay, 2);
        head.Append(" ");
        head.AppendNumber(time.wHour, 2);
        head.Append(":");
        head.AppendNumber(time.wMinute, 2);
        head.Append(":");
        head.AppendNumber(time.wSecond, 2);
        head.Append(" UTC\nSignal: ");
        head.AppendNumber(static_cast<std::uint64_t>(signalNumber));
        head.Append(" ");
        head.Append(SignalName(signalNumber));
        if (sender > 0) {
            head.Append(", sent by process ");
            head.AppendNumber(static_cast<std::uint64_t>(sender));
        } else if (signalNumber != SIGABRT) {
            head.Append(", at address ");
            head.AppendHex(reinterpret_cast<std::uintptr_t>(faultAddress));
        }
        head.Append("\nProcess ");
        head.AppendNumber(static_cast<std::uint64_t>(pid));
        head.Append(", thread ");
        head.AppendNumber(threadId);
        head.Append("\n\nBacktrace of the thread that received the signal:\n");
        written = WriteText(fd, head);
        void* frames[kBacktraceDepth];
        const int depth = ::backtrace(frames, kBacktraceDepth);
        ::backtrace_symbols_fd(frames, depth, fd);
        for (int i = 0; written && i < kCrashReportSectionCount; ++i) {
            const std::string* section = gSections[i].load();
            if (!section) continue;
            written = WriteAll(fd, "\n", 1) && WriteAll(fd, section->data(), section->size());
        }
        if (::close(fd) != 0) written = false;
    }
    FixedText line;
    line.Append(written ? "jov: crash report written to " : "jov: the crash report could not be written to ");
    line.Append(path.Text());
    line.Append("\n");
    WriteText(STDERR_FILENO, line);
    return written;
}

}  // namespace jov::win
