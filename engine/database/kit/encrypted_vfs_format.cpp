#include "engine/database/kit/encrypted_vfs_format.h"

#include <algorithm>

namespace jov::database::encrypted_vfs {

bool IsValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

std::optional<std::uint32_t> DecodePageSize(const std::uint8_t* twoBytes) {
    const std::uint32_t raw = (std::uint32_t{twoBytes[0]} << 8) | twoBytes[1];
    const std::uint32_t size = raw == 1 ? 65536 : raw;
    if (!IsValidPageSize(size)) return std::nullopt;
    return size;
}

bool HasEncryptedHeader(const std::uint8_t* prefix) {
    if (std::equal(kSqliteMagic.begin(), kSqliteMagic.end(), prefix)) return false;
    const std::uint8_t* header = prefix + kSaltSize;  // SQLite's header bytes 16..23
    const bool knownVersions = header[2] >= 1 && header[2] <= 2 && header[3] >= 1 && header[3] <= 2;
    const bool standardFractions = header[5] == 64 && header[6] == 32 && header[7] == 32;
    return DecodePageSize(header).has_value() && knownVersions && header[4] == kReservedBytes &&
           standardFractions;
}

bool ReserveIsClear(const std::uint8_t* page, std::size_t pageSize) {
    const std::uint8_t* reserve = page + pageSize - kReservedBytes;
    return std::all_of(reserve, reserve + kReservedBytes, [](std::uint8_t b) { return b == 0; });
}

}  // namespace jov::database::encrypted_vfs
