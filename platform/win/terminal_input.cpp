#include "platform/win/terminal_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace jov {

namespace {

// The terminal's settings while the echo is off, for the signal handler that puts them back.
struct termios savedTerminal;
std::atomic<bool> echoOff{false};

void RestoreEchoAndEnd(int signalNumber) {
    if (echoOff.load()) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

std::mutex& AnswerSourceLock() {
    static std::mutex lock;
    return lock;
}

TerminalAnswerSource& AnswerSource() {
    static TerminalAnswerSource source;
    return source;
}

}  // namespace

std::optional<std::string> AskAtTerminal(const std::string& prompt) {
    TerminalAnswerSource source;
    {
        std::lock_guard guard(AnswerSourceLock());
        source = AnswerSource();
    }
    if (source) return source(prompt);
    std::cerr << prompt << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

TerminalAnswerSource SetTerminalAnswerSource(TerminalAnswerSource source) {
    std::lock_guard guard(AnswerSourceLock());
    TerminalAnswerSource previous = std::move(AnswerSource());
    AnswerSource() = std::move(source);
    return previous;
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadLineWithoutEcho(const std::string& prompt) {
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return std::nullopt;
    struct termios quiet = savedTerminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    quiet.c_lflag |= ICANON;
    struct sigaction restore {
    }, oldInt{}, oldTerm{};
    restore.sa_handler = &RestoreEchoAndEnd;
    sigemptyset(&restore.sa_mask);
    sigaction(SIGINT, &restore, &oldInt);
    sigaction(SIGTERM, &restore, &oldTerm);
    echoOff.store(true);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    bool ended = true;
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1) {
        if (c == '\n') {
            ended = false;
            break;
        }
        line += c;
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoOff.store(false);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    std::fputc('\n', stderr);  // the line feed the terminal did not echo
    if (ended && line.empty()) return std::nullopt;
    return line;
}

}  // namespace jov
