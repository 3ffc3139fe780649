// One copy of each platform layer per process: every deliverable loads the same shared platform
// libraries, the add-in libraries keep no private copies of their state, and inside jovsheet the
// loader's message hook lands in the host's table and runs there, and the COM layer's threads
// exist once in the process.

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/tests/fixtures/child_process.h"
#include "platform/win/cstring.h"
#include "platform/win/library.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __asan_init();
#endif

// What LD_PRELOAD holds to put the probe into jovsheet. A program built with AddressSanitizer
// needs the sanitizer's runtime loaded before any other library, a preloaded one included:
// this test, built the same way, names the runtime it runs on first.
std::string ProbePreload() {
#if defined(__SANITIZE_ADDRESS__)
    Dl_info runtime{};
    if (dladdr(reinterpret_cast<void*>(&__asan_init), &runtime) != 0 && runtime.dli_fname &&
        std::string(runtime.dli_fname).find("libasan") != std::string::npos)
        return std::string(runtime.dli_fname) + ":" + JOVSHEET_PROBE_LIBRARY;
#endif
    return JOVSHEET_PROBE_LIBRARY;
}

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    pclose(pipe);
    return text;
}

// The platform libraries a file loads as the dynamic linker resolves them: file name -> path.
std::map<std::string, fs::path> PlatformLibraries(const std::string& file) {
    std::map<std::string, fs::path> libraries;
    std::istringstream lines(Output("ldd '" + file + "'"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, arrow, path;
        words >> name >> arrow >> path;
        if (name.rfind("libjov_platform_", 0) == 0)
            libraries[name] = arrow == "=>" && fs::exists(path) ? fs::canonical(path) : fs::path("not found");
    }
    return libraries;
}

std::vector<std::string> ProbeLines() {
    std::ifstream in(jov::test::TestHome() / "jovsheet_probe.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Server processes that a test's programs started and left behind in its $JOV_HOME.
void KillServersOfThisHome(const std::string& program) {
    const std::string home = "JOV_HOME=" + jov::test::TestHome().string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        if (fs::read_symlink(entry.path() / "exe", error) != fs::path(program)) continue;
        std::ifstream environ(entry.path() / "environ");
        std::string variables((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        std::istringstream each(variables);
        for (std::string variable; std::getline(each, variable, '\0');)
            if (variable == home) ::kill(std::stoi(pid), SIGKILL);
    }
}

}  // namespace

TEST(SharedPlatformTest, EveryDeliverableLoadsTheSamePlatformLibraries) {
    const std::vector<std::string> deliverables{JOV2_LIBRARY, JOV_LOADER_LIBRARY, JOVSHEET_PROGRAM,
                                                JOV_BRIDGE_PROGRAM, JOV_ENGINE_PROGRAM};
    std::map<std::string, fs::path> seen;
    for (const std::string& file : deliverables) {
        const auto libraries = PlatformLibraries(file);
        EXPECT_TRUE(libraries.count("libjov_platform_win.so")) << file;
        EXPECT_TRUE(libraries.count("libjov_platform_com.so")) << file;
        for (const auto& [name, path] : libraries) {
            // Beside the programs, found there through $ORIGIN.
            EXPECT_EQ(path.parent_path(), fs::canonical(file).parent_path()) << file << ": " << name;
            auto [it, first] = seen.emplace(name, path);
            if (!first) {
                EXPECT_EQ(it->second, path) << file << ": " << name;
            }
        }
    }
    EXPECT_TRUE(PlatformLibraries(JOVSHEET_PROGRAM).count("libjov_platform_excel.so"));
    EXPECT_TRUE(PlatformLibraries(JOV_LOADER_LIBRARY).count("libjov_platform_excel.so"));

    // Neither add-in library defines the platform's state itself, not even as a hidden copy.
    for (const std::string library : {JOV2_LIBRARY, JOV_LOADER_LIBRARY}) {
        const std::string symbols = Output("nm -C --defined-only '" + library + "'");
        ASSERT_FALSE(symbols.empty()) << library;
        for (const char* state : {"jov::com::IoThread::Instance()", "RegisterWindowMessage(",
                                  "jov::excel::InstallGetMessageHook(", "RegistryStore::", "CoInitialize("})
            EXPECT_EQ(symbols.find(state), std::string::npos) << library << " holds its own " << state;
    }
}

TEST(SharedPlatformTest, InJovsheetTheLoadersHookRunsAndTheComThreadsExistOnce) {
    // The loader registered as the COM add-in the host starts, and an engine for it to reach.
    HMODULE loader = LoadLibrary(CString(JOV_LOADER_LIBRARY));
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(loader, "DllRegisterServer"))(), S_OK);
    FreeLibrary(loader);
    ASSERT_EQ(WEXITSTATUS(jov::com::test::ChildProcess(JOV_BRIDGE_PROGRAM, {"/RegServer"}).Wait()), 0);
    ASSERT_EQ(WEXITSTATUS(jov::com::test::ChildProcess(FAKE_ENGINE_PROGRAM, {"/RegServer"}).Wait()), 0);

    setenv("LD_PRELOAD", ProbePreload().c_str(), 1);
    jov::com::test::ChildProcess jovsheet(
        JOVSHEET_PROGRAM, {"=jovPrice(\"IBM\", \"#TRADIER\")", "=jovPrice(\"AAPL\", \"EODHD\")"});
    unsetenv("LD_PRELOAD");
    const std::string first = jovsheet.ReadLine(std::chrono::seconds(60));
    const std::string second = jovsheet.ReadLine(std::chrono::seconds(60));
    const int status = jovsheet.Wait();
    KillServersOfThisHome(JOV_BRIDGE_PROGRAM);
    KillServersOfThisHome(FAKE_ENGINE_PROGRAM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first << " / " << second;

    // The loader, with no apartment of its own, reached the engine from the host's.
    std::ifstream engineLog(jov::test::TestHome() / "engine.log");
    const std::string calls((std::istreambuf_iterator<char>(engineLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(calls.find("GetGroupInfo 1000 IBM"), std::string::npos) << calls;

    const auto lines = ProbeLines();
    ASSERT_FALSE(lines.empty()) << "the loader's hook never ran in the host";
    // The host's thread is the apartment of the host and the loader alike; whatever else the
    // process runs of the COM layer (its I/O thread, its multithreaded apartment) exists once.
    for (const std::string& line : lines) {
        int io = -1, mta = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "hook io=%d mta=%d", &io, &mta), 2) << line;
        EXPECT_LE(io, 1) << line;
        EXPECT_LE(mta, 1) << line;
    }
}
