#include "engine/settings/file_version.h"

#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "tests/support/test_home.h"

namespace jov::options {
namespace {

// A file with a version resource's fixed file information at a 4-byte boundary inside it.
std::filesystem::path WriteLibrary(const char* name, std::uint16_t major, std::uint16_t minor,
                                   std::uint16_t build, std::uint16_t revision, bool withSignature = true) {
    std::vector<std::uint8_t> bytes(1024, 0x90);
    auto word = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // A stray, unaligned copy of the signature must not be taken.
    word(101, 0xFEEF04BD);
    if (withSignature) {
        word(400, 0xFEEF04BD);
        word(404, 0x00010000);
        word(408, static_cast<std::uint32_t>(major) << 16 | minor);
        word(412, static_cast<std::uint32_t>(build) << 16 | revision);
    }
    const auto path = jov::test::TestHome() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

TEST(FileVersion, ReadsTheFixedFileInformation) {
    const auto version = ReadFileVersion(WriteLibrary("a.dll", 4, 2, 2, 7));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->Major(), 4);
    EXPECT_EQ(version->Minor(), 2);
    EXPECT_EQ(version->Build(), 2);
    EXPECT_EQ(version->Revision(), 7);
}

TEST(FileVersion, MissingFileOrResourceGivesNothing) {
    EXPECT_FALSE(ReadFileVersion(jov::test::TestHome() / "missing.dll").has_value());
    EXPECT_FALSE(ReadFileVersion(WriteLibrary("b.dll", 0, 0, 0, 0, false)).has_value());
}

}  // namespace
}  // namespace jov::options
