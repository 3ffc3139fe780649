#pragma once
// Each test runs with its own, fresh $JOV_HOME, so that no registry file, database or lock of
// one test is seen by another.

#include <filesystem>
#include <functional>

namespace jov::test {

// The current test's home folder.
std::filesystem::path TestHome();

// Layers with process-wide state (the clock, cached registry connections...) register a
// reset here; it runs before every test.
void AddPerTestReset(std::function<void()> reset);

}  // namespace jov::test
