#include "platform/com/server_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/folders.h"

extern char** environ;

namespace jov::com {
namespace {

// "<class id> <socket path>": the class and the socket of the start that made this process.
constexpr const char* kLaunchVariable = "JOV_COM_LAUNCH";

// The environment a started server gets: the caller's, with the start's own socket in place of
// any the caller was started with.
std::vector<std::string> ServerEnvironment(REFCLSID clsid, const std::filesystem::path& launchSocket) {
    std::vector<std::string> variables;
    const std::string prefix = std::string(kLaunchVariable) + "=";
    for (char** each = environ; each && *each; ++each)
        if (std::strncmp(*each, prefix.c_str(), prefix.size()) != 0) variables.emplace_back(*each);
    std::wstring wide = GuidText(clsid);
    variables.push_back(prefix + std::string(wide.begin(), wide.end()) + " " + launchSocket.string());
    return variables;
}

// What a started server gets as standard input, output and error: nothing to read, and a log
// file of its own in the data folder, so that it never writes to its client's terminal nor
// holds its client's pipes open.
struct ServerStdio {
    int input = -1;
    int output = -1;
    ~ServerStdio() {
        if (input >= 0) close(input);
        if (output >= 0) close(output);
    }
};

bool OpenServerStdio(const std::filesystem::path& program, ServerStdio& stdio) {
    stdio.input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::error_code ignored;
    const std::filesystem::path folder = jov::DataFolder();
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path log = folder / (program.stem().string() + ".log");
    stdio.output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // Without the data folder the output is dropped rather than handed to the client's terminal.
    if (stdio.output < 0) stdio.output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return stdio.input >= 0 && stdio.output >= 0;
}

// In a forked child: becomes the server program with the given stdio, or returns when the exec
// failed. dup2 clears close-on-exec on 0, 1 and 2; everything else the client had open closes at
// exec (an exec-error pipe still reports a failed exec until then). The server starts with the
// signal dispositions and mask of a fresh program, not with what the client's threads had
// blocked or ignored. Only async-signal-safe calls.
void ExecServer(const std::string& program, const std::vector<char*>& argv, char* const* envp,
                const ServerStdio& stdio) {
    if (dup2(stdio.input, 0) < 0 || dup2(stdio.output, 1) < 0 || dup2(stdio.output, 2) < 0) _exit(126);
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execve(program.c_str(), argv.data(), envp);
}

// Forks twice so that the server is nobody's child here; returns the server's pid, or -1.
// Only async-signal-safe calls happen between fork and exec.
pid_t SpawnDetached(const std::string& program, const std::vector<char*>& argv, char* const* envp,
                    const ServerStdio& stdio, int& execFailed) {
    int pids[2];
    int errors[2];
    if (pipe2(pids, O_CLOEXEC) != 0) return -1;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(pids[0]);
        close(pids[1]);
        return -1;
    }
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        const pid_t server = fork();
        if (server == 0) {
            ExecServer(program, argv, envp, stdio);
            const int e = errno;
            [[maybe_unused]] ssize_t n = write(errors[1], &e, sizeof(e));
            _exit(127);
        }
        [[maybe_unused]] ssize_t n = write(pids[1], &server, sizeof(server));
        _exit(server > 0 ? 0 : 1);
    }
    close(pids[1]);
    close(errors[1]);
    pid_t server = -1;
    if (middle > 0) {
        if (read(pids[0], &server, sizeof(server)) != sizeof(server)) server = -1;
        int status = 0;
        while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        // The exec's outcome: the pipe closes on success, or carries errno.
        int e = 0;
        execFailed = read(errors[0], &e, sizeof(e)) == sizeof(e) ? e : 0;
    }
    close(pids[0]);
    close(errors[0]);
    return server;
}

// Ended: reaped already, or a zombie waiting for its new parent to reap it.
bool HasEnded(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Runs the program as a child of this process with the given stdio; its pid, or -1.
pid_t SpawnChild(const std::string& program, const std::vector<char*>& argv, const ServerStdio& stdio) {
    const pid_t child = fork();
    if (child == 0) {
        ExecServer(program, argv, environ, stdio);
        _exit(127);
    }
    return child;
}

}  // namespace

HRESULT RegisterServerFromFolder(const std::filesystem::path& folder, const std::filesystem::path& program,
                                 std::chrono::milliseconds limit) {
    const std::filesystem::path path = program.is_absolute() ? program : folder / program;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored) || access(path.c_str(), X_OK) != 0)
        return REGDB_E_CLASSNOTREG;
    const std::string text = path.string();
    std::string regServer = "/RegServer";
    std::vector<char*> argv{const_cast<char*>(text.c_str()), regServer.data(), nullptr};
    ServerStdio stdio;
    if (!OpenServerStdio(path, stdio)) return CO_E_SERVER_EXEC_FAILURE;
    const pid_t child = SpawnChild(text, argv, stdio);
    if (child <= 0) return CO_E_SERVER_EXEC_FAILURE;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return CO_E_SERVER_EXEC_FAILURE;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return CO_E_SERVER_EXEC_FAILURE;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? S_OK : CO_E_SERVER_EXEC_FAILURE;
}

HRESULT LaunchLocalServer(const std::filesystem::path& program, REFCLSID clsid, net::Deadline deadline,
                          net::UniqueFd& connected) {
    const std::string path = program.string();
    std::string embedding = "-Embedding";
    std::vector<char*> argv{const_cast<char*>(path.c_str()), embedding.data(), nullptr};
    int execFailed = 0;
    ServerStdio stdio;
    if (!OpenServerStdio(program, stdio)) return CO_E_SERVER_EXEC_FAILURE;
    const std::filesystem::path launchSocket = net::LaunchSocketPath();
    if (launchSocket.empty()) return E_ACCESSDENIED;
    std::vector<std::string> environment = ServerEnvironment(clsid, launchSocket);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t server = SpawnDetached(path, argv, envp.data(), stdio, execFailed);
    if (server <= 0 || execFailed) return CO_E_SERVER_EXEC_FAILURE;
    // The name is this start's alone: it goes once connected (the listening socket and the
    // connection live on), or when the start failed.
    struct RemoveName {
        const std::filesystem::path& path;
        ~RemoveName() { ::unlink(path.c_str()); }
    } removeName{launchSocket};
    const auto classSocket = net::ClassSocketPath(clsid);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (SUCCEEDED(net::Connect(launchSocket, connected))) return S_OK;
        // Gone before it served the class.
        if (HasEnded(server)) {
            if (SUCCEEDED(net::Connect(launchSocket, connected))) return S_OK;
            // A server of the class that ran already (this one ended at once, as a second
            // instance does) may serve.
            if (SUCCEEDED(net::Connect(classSocket, connected))) return S_OK;
            return CO_E_SERVER_STOPPING;
        }
        if (std::chrono::steady_clock::now() >= deadline) return RPC_E_TIMEOUT;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
}

std::filesystem::path LaunchSocketOf(REFCLSID clsid) {
    const char* value = std::getenv(kLaunchVariable);
    if (!value) return {};
    const std::string text = value;
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return {};
    std::wstring wide = GuidText(clsid);
    if (text.compare(0, space, std::string(wide.begin(), wide.end())) != 0) return {};
    return text.substr(space + 1);
}

}  // namespace jov::com
