#pragma once
// What the tests across processes share: waiting on another process's files and life, and
// registering the engine program so that a client's COM start runs it with its process id and
// output kept in the test's home.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"

namespace jov::test {

// The whole text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);

#ifdef JOV_TEST_DATA_DIR
// A recorded answer of tests/data (for the targets that are given that folder), by its path there.
inline std::string ReadTestDataFile(const std::string& name) {
    return ReadTextFile(std::filesystem::path(JOV_TEST_DATA_DIR) / name);
}
#endif

// Polls until the condition holds or the time is up (another process's output and life give no
// event to wait on here).
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

// A child of this process is reaped; another process (the engine COM started) is gone when
// signalling it fails.
bool ProcessGone(pid_t pid);

// Registers the engine as COM starts it: through a script in the home that writes the engine's
// process id to engine.pid (and appends it to engine.starts) and its standard output and error
// (the main status log) to engine.out there. The variables of `environment` are set for the engine
// alone (a clock library preloaded into it, say), not for the client that starts it.
using EnvironmentList = std::vector<std::pair<std::string, std::string>>;
HRESULT RegisterEngineForCom(const std::filesystem::path& engine, const std::filesystem::path& home,
                             const EnvironmentList& environment = {});

// Registers the program as the engine's local server, as its installer does.
HRESULT RegisterEngineClass(const std::filesystem::path& server);

// The process id of the engine started through the registration above, once it has written it;
// 0 when it did not within five seconds.
pid_t RegisteredEnginePid(const std::filesystem::path& home);

// The settings an engine started afterwards reads: no time servers, EODHD at the fake server
// (baseUrl) with the key given and, when pollMinutes is above 0, that polling interval. False
// when the settings could not be written.
bool UseFakeEodhd(const std::string& baseUrl, const wchar_t* key, int pollMinutes = 0);
// The settings an engine started afterwards reads: its clock from a time server on 127.0.0.1 that
// stands on a market day (Wednesday 2024-03-06, 15:00 Eastern), so that it polls quotes and
// takes early-2024 bars as history whatever the machine's clock says. False when the settings
// could not be written.
bool UseMarketHoursClock();
// Schwab is a source by default, and an engine with no Schwab sign-in opens the Schwab sign-in
// window by itself once it has checked: a desktop test that drives other windows with the keyboard
// turns Schwab off so that no window takes the focus. False when the settings cannot be stored.
bool TurnSchwabOff();

// The settings an engine started afterwards reads: no time servers, Yahoo history on, its query
// host at the fake server (baseUrl) trusted through the test's CA file. False when the settings
// could not be written.
bool UseFakeYahooHistory(const std::string& baseUrl, const std::filesystem::path& caFile);

// Ends an engine a test left running (SIGKILL) and waits for it to be gone.
void EndEngine(pid_t pid);

// The value of a variable in the environment of a running process; empty when it has none.
std::string EnvironmentOf(pid_t pid, const std::string& name);

// The process of a program that COM started for this test: its name and the test's home in its
// environment; 0 when none runs.
pid_t ProcessOfThisHome(const std::string& name, const std::filesystem::path& home);

// The port of the time server on 127.0.0.1 whose clock stands inside a market day (what
// UseFakeEodhd sets as the time server), for tests that give the engine its settings themselves.
int MarketHoursTimeServerPort();

}  // namespace jov::test
