#pragma once
// Runs a piece of a test in a child process, as another program of the system would: the child
// runs `body` and exits with its result. Call it before the test opens the registry or anything
// else that must not cross a fork.

#include <functional>

namespace jov::test {

// The child's exit code (body's result), or -1 when it could not be started or did not exit.
int RunInChildProcess(const std::function<int()>& body);

}  // namespace jov::test
