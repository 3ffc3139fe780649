#pragma once
// The file version of a Windows library (its version resource's fixed file information), read
// from the file itself: the check of an installed outside product compares it.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace jov::options {

struct FileVersion {
    std::uint32_t mostSignificant = 0;   // major in the high word, minor in the low word
    std::uint32_t leastSignificant = 0;  // build in the high word, revision in the low word
    int Major() const { return static_cast<int>(mostSignificant >> 16); }
    int Minor() const { return static_cast<int>(mostSignificant & 0xffff); }
    int Build() const { return static_cast<int>(leastSignificant >> 16); }
    int Revision() const { return static_cast<int>(leastSignificant & 0xffff); }
};

// The version of the file, or nothing when the file cannot be read or has no version
// resource (no fixed file information with its signature 0xFEEF04BD).
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file);

}  // namespace jov::options
