#include "tests/integration/engine_harness.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/client/engine_ids.h"
#include "engine/settings/global_options.h"
#include "platform/com/class_registration.h"
#include "platform/win/registry_key.h"
#include "tests/support/fake_sntp_server.h"

namespace jov::test {

using std::chrono::milliseconds;

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitFor(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

bool ProcessGone(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    return kill(pid, 0) != 0;
}

namespace {

// The text in single quotes for the shell: every quote inside it closed, escaped and reopened.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

HRESULT RegisterEngineForCom(const std::filesystem::path& engine, const std::filesystem::path& home,
                             const EnvironmentList& environment) {
    const std::filesystem::path script = home / "engine.sh";
    std::ofstream out(script);
    out << "#!/bin/sh\necho $$ > \"" << (home / "engine.pid").string() << "\"\necho $$ >> \""
        << (home / "engine.starts").string() << "\"\n";
    for (const auto& [name, value] : environment)
        out << "export " << name << "=" << ShellQuoted(value) << "\n";
    out << "exec \"" << engine.string() << "\" \"$@\" >> \"" << (home / "engine.out").string() << "\" 2>&1\n";
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return RegisterEngineClass(script);
}

HRESULT RegisterEngineClass(const std::filesystem::path& server) {
    jov::com::ClassRegistration registration;
    registration.clsid = CLSID_jovEng1Document;
    registration.friendlyName = L"jovEng1 Document";
    registration.progId = kEngineProgId;
    registration.server = server;
    return jov::com::RegisterClassServer(registration);
}

pid_t RegisteredEnginePid(const std::filesystem::path& home) {
    const std::filesystem::path file = home / "engine.pid";
    WaitFor([&] { return !ReadTextFile(file).empty(); }, milliseconds(5000));
    return static_cast<pid_t>(std::stol("0" + ReadTextFile(file)));
}

namespace {

// No time servers: an engine started by a test asks no outside host for the time.
bool UseNoTimeServers() {
    CRegKey settings;
    if (settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings") != ERROR_SUCCESS)
        return false;
    settings.SetStringValue(L"TIMESERVERS", L" ");
    return true;
}

// A time server on 127.0.0.1 for the whole test program whose clock stands on a Wednesday at
// 15:00 Eastern (2024-03-06 20:00 UTC): an engine that polls quotes runs inside the market day
// whatever the machine's clock says, and no public time server is asked.
const FakeSntpServer& MarketHoursTimeServer() {
    static FakeSntpServer server;
    static const bool answered = [] {
        constexpr std::uint64_t kNtpSeconds = 1709755200ULL + 2208988800ULL;
        FakeSntpServer::Answer answer;
        answer.receiveTime = kNtpSeconds << 32;
        answer.transmitTime = kNtpSeconds << 32;
        server.SetAnswer(answer);
        return true;
    }();
    (void)answered;
    return server;
}

}  // namespace

bool UseFakeYahooHistory(const std::string& baseUrl, const std::filesystem::path& caFile) {
    if (!UseNoTimeServers()) return false;
    CGlobalOptions options;
    options.Initialize();
    options.SetLongOption(277, 1);
    options.SetStringOption(907, CString(std::wstring(baseUrl.begin(), baseUrl.end()).c_str()));
    options.SetStringOption(909, CString(caFile.wstring().c_str()));
    return true;
}

bool TurnSchwabOff() {
    CRegKey settings;
    if (settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings") != ERROR_SUCCESS)
        return false;
    // Schwab's day source and its historic source.
    return settings.SetDWORDValue(L"ENABLEDAYSOURCE_SCHWAB", 0) == ERROR_SUCCESS &&
           settings.SetDWORDValue(L"ENABLEHISTORICSOURCE_SCHWAB", 0) == ERROR_SUCCESS;
}

bool UseMarketHoursClock() {
    CRegKey settings;
    if (settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings") != ERROR_SUCCESS)
        return false;
    settings.SetStringValue(L"TIMESERVERS", L"127.0.0.1");
    settings.SetDWORDValue(L"TIMESERVERPORT", MarketHoursTimeServer().Port());
    return true;
}

bool UseFakeEodhd(const std::string& baseUrl, const wchar_t* key, int pollMinutes) {
    if (!UseMarketHoursClock()) return false;
    // The key is stored as the options store keeps keys (protected).
    CGlobalOptions options;
    options.Initialize();
    const std::string url = baseUrl + "/";
    options.SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
    options.SetStringOption(260, key);
    if (pollMinutes > 0) options.SetLongOption(254, pollMinutes);
    return true;
}

int MarketHoursTimeServerPort() { return MarketHoursTimeServer().Port(); }

std::string EnvironmentOf(pid_t pid, const std::string& name) {
    const std::string environment = ReadTextFile("/proc/" + std::to_string(pid) + "/environ");
    const std::string wanted = name + "=";
    for (std::size_t at = 0; at < environment.size();) {
        const std::size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, wanted.size(), wanted) == 0)
            return environment.substr(at + wanted.size(), end - at - wanted.size());
        at = end + 1;
    }
    return {};
}

pid_t ProcessOfThisHome(const std::string& name, const std::filesystem::path& home) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string comm = ReadTextFile(entry.path() / "comm");
        if (comm.substr(0, comm.find('\n')) != name) continue;
        const pid_t found = static_cast<pid_t>(std::stol(pid));
        if (EnvironmentOf(found, "JOV_HOME") == home.string()) return found;
    }
    return 0;
}

void EndEngine(pid_t pid) {
    if (pid <= 0 || ProcessGone(pid)) return;
    kill(pid, SIGKILL);
    WaitFor([&] { return ProcessGone(pid); }, milliseconds(5000));
}

}  // namespace jov::test
