#pragma once
// Each test runs with its own, fresh $JOV_HOME, so that no registry file, database or lock of
// one test is seen by another.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace jov::test {

// The current test's home folder.
std::filesystem::path TestHome();

// Writes bytes that SQLite cannot read over the current home's settings file (without its -wal
// and -shm), as a crash or a bad disk leaves it; the file's path.
std::filesystem::path DamageSettingsFile();

// The processes with this home in their environment (the servers COM started for a test are
// nobody's children), running `program` when one is given. Every test ends those of its home
// that are left when it ends.
std::vector<pid_t> ProcessesOfHome(const std::filesystem::path& home,
                                   const std::filesystem::path& program = {});

// Ends (SIGKILL) every process of the home and whatever they start on the way; what each test's
// end does for its own home, before the home goes.
void EndProcessesOfHome(const std::filesystem::path& home);

// Layers with process-wide state (the clock, cached registry connections...) register a
// reset here; it runs before every test.
void AddPerTestReset(std::function<void()> reset);

}  // namespace jov::test
