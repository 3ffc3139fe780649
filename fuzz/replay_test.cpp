// Every input kept for a fuzz target (its seeds and the crashing inputs the fuzzer ever found)
// runs through the target in the ordinary build, so that a fixed fault stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The folder holds at most a few hundred small files; more would be a corpus gone wild.
constexpr std::size_t kMostInputs = 2000;

TEST(FuzzReplay, EveryKeptInputRunsCleanly) {
    const fs::path folder = JOV_FUZZ_INPUTS;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "README") inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no seed in " << folder;
    ASSERT_LE(inputs.size(), kMostInputs);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(nullptr, nullptr);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  0);
    }
}

}  // namespace
