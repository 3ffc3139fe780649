#include "tests/support/fake_opener.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/test_home.h"

namespace jov::test {

FakeOpener::FakeOpener(int exitStatus) {
    const std::filesystem::path home = TestHome();
    const std::filesystem::path bin = home / "fake-bin";
    std::filesystem::create_directories(bin);
    opened_ = home / "opened";
    log_ = home / "opened.log";
    const std::filesystem::path partial = home / "opened.tmp";
    {
        // Written whole, then renamed, so that a reader never sees half an address.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << log_.string() << "\"\nprintf '%s' \"$1\" > \""
               << partial.string() << "\"\nmv \"" << partial.string() << "\" \"" << opened_.string()
               << "\"\nexit " << exitStatus << "\n";
    }
    ::chmod((bin / "xdg-open").c_str(), 0700);
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
}

FakeOpener::~FakeOpener() { ::setenv("PATH", savedPath_.c_str(), 1); }

std::string FakeOpener::WaitForOpened(std::chrono::milliseconds wait) const {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::ifstream file(opened_);
        std::stringstream text;
        text << file.rdbuf();
        if (!text.str().empty() || std::chrono::steady_clock::now() >= until) return text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> FakeOpener::AllOpened() const {
    std::vector<std::string> addresses;
    std::ifstream file(log_);
    for (std::string line; std::getline(file, line);) addresses.push_back(line);
    return addresses;
}

}  // namespace jov::test
