#pragma once
// A program of the system run as a user runs it from a terminal: its standard input is a pipe
// the test writes to (and may leave open), its standard output and error are read line by line
// with a deadline, and it is signalled and waited for like any process.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace jov::test {

class ProgramProcess {
  public:
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Standard output and error go to the file instead (a long-running program whose output
    // nobody reads line by line must not fill a pipe).
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputFile);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }

    void WriteInput(const std::string& text);
    void CloseInput();
    // The reader of its standard output goes away, as `head` does once it has its lines.
    void CloseOutput();

    // The next line of standard output; empty at the deadline or at the end of the output.
    std::string ReadLine(std::chrono::milliseconds timeout);
    // Reads lines until one equals `line` (true) or the time is up; every line read is kept.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Reads standard output to its end (or the deadline); everything it held.
    const std::string& ReadToEnd(std::chrono::milliseconds timeout);
    // Everything read from standard output so far, and standard error as far as it came.
    const std::string& OutputSoFar() const { return output_; }
    std::string ErrorSoFar();

    void Signal(int signal);
    // The exit status as waitpid gives it, or -1 when the process did not end in time.
    int WaitForExit(std::chrono::milliseconds timeout);

  private:
    // Reads what standard output holds, waiting until the deadline for something; false at the
    // deadline or the end of the output.
    bool ReadMore(std::chrono::steady_clock::time_point deadline);
    void DrainError();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
    std::string output_;
    std::string error_;
    bool ended_ = false;
    int status_ = -1;
};

// A program run as a terminal runs a command to its end: what it printed and how it ended.
struct ProgramRun {
    int status = -1;  // as waitpid gives it; -1 when it did not end in time
    std::string out;
    std::string err;
    bool Ended(int code) const;
};

// Runs the program with `input` on its standard input (then closed), reads its output for at
// most `limit` and waits a little longer for it to end.
ProgramRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = "",
                    std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace jov::test
