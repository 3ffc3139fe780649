// A secret typed at a terminal: read without being shown, the terminal as it was afterwards.
// The terminal is a pseudo-terminal the test drives; the reader runs in a child process whose
// standard input is its other side.

#include "platform/win/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything the terminal shows within the time.
std::string ReadShown(int terminal, std::chrono::milliseconds limit) {
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{terminal, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(terminal, buffer, sizeof(buffer));
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return shown;
}

TEST(TerminalInputTest, ASecretIsReadWithoutEchoAndTheEchoComesBack) {
    int terminal = -1, reader = -1;
    ASSERT_EQ(openpty(&terminal, &reader, nullptr, nullptr, nullptr), 0);
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(reader, STDIN_FILENO);
        dup2(reader, STDERR_FILENO);
        const bool isTerminal = jov::StandardInputIsTerminal();
        const std::optional<std::string> secret = jov::ReadLineWithoutEcho("Key: ");
        struct termios after {};
        tcgetattr(STDIN_FILENO, &after);
        const std::string report = std::string(isTerminal ? "T" : "-") +
                                   ((after.c_lflag & ECHO) ? "E" : "-") +
                                   (secret ? *secret : std::string("<none>"));
        [[maybe_unused]] ssize_t n = write(answer[1], report.data(), report.size());
        _exit(0);
    }
    close(answer[1]);
    close(reader);
    const std::string prompt = ReadShown(terminal, std::chrono::milliseconds(1000));
    ASSERT_NE(prompt.find("Key: "), std::string::npos) << prompt;
    const std::string typed = "s3cret-key\n";
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const std::string shown = ReadShown(terminal, std::chrono::milliseconds(500));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    char report[128] = {};
    const ssize_t n = read(answer[0], report, sizeof(report) - 1);
    close(answer[0]);
    close(terminal);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(report), "TEs3cret-key")
        << "a terminal, echo on again, the line without its line feed";
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << "the terminal showed: " << shown;
}

// A question reads the next line of standard input (prompted on standard error) until a program
// that reads standard input itself hands over its own lines.
TEST(TerminalInputTest, QuestionsTakeLinesOfStandardInputOrOfTheProgramsOwnSource) {
    std::istringstream typed("15\r\nyes\n");
    std::ostringstream shown;
    std::streambuf* in = std::cin.rdbuf(typed.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(shown.rdbuf());
    const std::optional<std::string> first = jov::AskAtTerminal("Seconds? ");
    const std::optional<std::string> second = jov::AskAtTerminal("Store? ");
    const std::optional<std::string> ended = jov::AskAtTerminal("More? ");
    std::cin.rdbuf(in);
    std::cerr.rdbuf(err);
    EXPECT_EQ(first, std::optional<std::string>("15"));
    EXPECT_EQ(second, std::optional<std::string>("yes"));
    EXPECT_EQ(ended, std::nullopt);
    EXPECT_EQ(shown.str(), "Seconds? Store? More? ");

    std::vector<std::string> prompts;
    jov::SetTerminalAnswerSource([&](const std::string& prompt) -> std::optional<std::string> {
        prompts.push_back(prompt);
        return "7";
    });
    EXPECT_EQ(jov::AskAtTerminal("Seconds? "), std::optional<std::string>("7"));
    EXPECT_EQ(prompts, std::vector<std::string>{"Seconds? "});
    jov::SetTerminalAnswerSource(nullptr);
}

}  // namespace
