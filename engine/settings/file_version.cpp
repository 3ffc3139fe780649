#include "engine/settings/file_version.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace jov::options {
namespace {

// VS_FIXEDFILEINFO: signature, structure version, then the file version (most, least
// significant), all little-endian 32-bit words.
constexpr std::uint8_t kSignature[] = {0xBD, 0x04, 0xEF, 0xFE};
constexpr std::size_t kFixedInfoSize = 52;
// Version resources live in the resource section; a library bigger than this is not one we
// need to read whole.
constexpr std::uintmax_t kMaxFileSize = 256u * 1024u * 1024u;

std::uint32_t Word(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = bytes.begin();
    while (true) {
        at = std::search(at, bytes.end(), std::begin(kSignature), std::end(kSignature));
        if (at == bytes.end()) return std::nullopt;
        const auto offset = static_cast<std::size_t>(at - bytes.begin());
        // The fixed information is 4-byte aligned inside its resource and complete.
        if (offset % 4 == 0 && bytes.size() - offset >= kFixedInfoSize) {
            const std::uint8_t* p = bytes.data() + offset;
            return FileVersion{Word(p + 8), Word(p + 12)};
        }
        ++at;
    }
}

}  // namespace jov::options
