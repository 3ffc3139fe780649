#pragma once
// The on-disk layout of an encrypted database file, its WAL and its rollback journal.
//
// Every page SQLite hands us keeps its last kReservedBytes unused (the database's reserve), and
// there a sealed page stores its nonce and its GCM tag:
//   [ plain prefix | AES-256-GCM ciphertext of the page body | nonce (12) | tag (16) ]
// The plain prefix is empty except on page 1 of the database file, where it is the file's salt
// (in place of SQLite's magic text, so the file never announces itself as SQLite) followed by
// header bytes 16..23 (page size, file format versions, reserve, payload fractions): the page
// size must be readable before anything can be decrypted, and none of these bytes say anything
// about the data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace jov::database::encrypted_vfs {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr int kReservedBytes = static_cast<int>(kNonceSize + kTagSize);
inline constexpr std::size_t kSaltSize = 16;
// Page 1 bytes stored as they are: the salt, then header bytes 16..23.
inline constexpr std::size_t kPageOnePlainPrefix = 24;

// SQLite's own first 16 bytes of a database file.
inline constexpr std::array<std::uint8_t, 16> kSqliteMagic = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                                              'o', 'r', 'm', 'a', 't', ' ', '3', 0};

using Salt = std::array<std::uint8_t, kSaltSize>;

// Which file a sealed page belongs to; part of what the tag authenticates, with the page's
// offset, so that no page can be moved to another place or file unnoticed.
enum class FileKind : std::uint8_t { Database = 1, Wal = 2, Journal = 3 };

// A page size SQLite can use: a power of two from 512 to 65536.
bool IsValidPageSize(std::uint32_t size);

// The page size written as SQLite does (two bytes, big-endian, 1 meaning 65536); nothing when
// the value is not a valid page size.
std::optional<std::uint32_t> DecodePageSize(const std::uint8_t* twoBytes);

// Whether the first kPageOnePlainPrefix bytes of a file are those of an encrypted database.
bool HasEncryptedHeader(const std::uint8_t* prefix);

// SQLite leaves the reserve of every page untouched; a page whose reserve is not clear would
// lose those bytes to the nonce and tag, so it is refused rather than stored.
bool ReserveIsClear(const std::uint8_t* page, std::size_t pageSize);

}  // namespace jov::database::encrypted_vfs
