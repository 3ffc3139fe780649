#include "tests/integration/program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace jov::test {

using Clock = std::chrono::steady_clock;

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments)
    : ProgramProcess(program, arguments, std::string()) {}

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& outputFile) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (outputFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // The program gets none of the test's own descriptors (a fake server's listening socket kept
    // open in the child would hold its port after the test closed it).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

ProgramProcess::~ProgramProcess() {
    CloseInput();
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void ProgramProcess::WriteInput(const std::string& text) {
    if (in_ >= 0) (void)!write(in_, text.data(), text.size());
}

void ProgramProcess::CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

void ProgramProcess::CloseOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
}

bool ProgramProcess::ReadMore(Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        const ssize_t n = read(out_, chunk, sizeof(chunk));
        if (n <= 0) return false;
        pending_.append(chunk, static_cast<std::size_t>(n));
        output_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::string ProgramProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto nl = pending_.find('\n'); nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (!ReadMore(deadline)) return {};
    }
}

bool ProgramProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (ReadLine(left) == line) return true;
    }
    return false;
}

const std::string& ProgramProcess::ReadToEnd(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (ReadMore(deadline)) {
    }
    return output_;
}

void ProgramProcess::DrainError() {
    char chunk[512];
    ssize_t n = 0;
    while (err_ >= 0 && (n = read(err_, chunk, sizeof(chunk))) > 0)
        error_.append(chunk, static_cast<std::size_t>(n));
}

std::string ProgramProcess::ErrorSoFar() {
    DrainError();
    return error_;
}

void ProgramProcess::Signal(int signal) {
    if (pid_ > 0 && !ended_) ::kill(pid_, signal);
}

int ProgramProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    const auto deadline = Clock::now() + timeout;
    while (!ended_) {
        DrainError();
        const pid_t done = waitpid(pid_, &status_, WNOHANG);
        if (done == pid_)
            ended_ = true;
        else if (done < 0 && errno != EINTR)
            return -1;
        else if (Clock::now() >= deadline)
            return -1;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DrainError();
    return status_;
}

bool ProgramRun::Ended(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

ProgramRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input, std::chrono::milliseconds limit) {
    ProgramProcess process(program, arguments);
    if (!input.empty()) process.WriteInput(input);
    process.CloseInput();
    ProgramRun run;
    run.out = process.ReadToEnd(limit);
    run.status = process.WaitForExit(std::chrono::seconds(10));
    run.err = process.ErrorSoFar();
    return run;
}

}  // namespace jov::test
