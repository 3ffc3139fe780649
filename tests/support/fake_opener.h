#pragma once
// A stand-in for the desktop's opener (xdg-open): put first on PATH while it lives, it writes the
// address it was given to a file of the test's home, so that a test sees what would have reached
// the browser.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace jov::test {

class FakeOpener {
  public:
    // The opener ends with that exit status once it has taken the address (xdg-open's 3 or 4: no
    // browser took it).
    explicit FakeOpener(int exitStatus = 0);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The address handed to the opener, waiting up to `wait` for it; empty when none came.
    std::string WaitForOpened(std::chrono::milliseconds wait = std::chrono::seconds(2)) const;
    // Every address handed to the opener so far, in order.
    std::vector<std::string> AllOpened() const;

  private:
    std::filesystem::path opened_;
    std::filesystem::path log_;
    std::string savedPath_;
};

}  // namespace jov::test
