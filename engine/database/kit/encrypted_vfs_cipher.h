#pragma once
// Sealing and opening pages with AES-256-GCM under a key derived from the key text and the
// file's salt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/database/kit/encrypted_vfs_format.h"

struct evp_cipher_ctx_st;

namespace jov::database::encrypted_vfs {

using DerivedKey = std::array<std::uint8_t, 32>;

// PBKDF2-HMAC-SHA256 of the key text with the salt. Deriving is slow on purpose, so the result
// is kept for the life of the process (in memory only): every further connection to the same
// file opens at no cost.
DerivedKey DeriveKey(const std::string& keyText, const Salt& salt);

// A fresh random salt; false when the system's random source fails.
bool MakeSalt(Salt& salt);

// One connection's cipher: two OpenSSL contexts keyed once, reused for every page. Not for use
// by two threads at once (SQLite uses a connection's files from one thread at a time).
class PageCipher {
  public:
    explicit PageCipher(const DerivedKey& key);
    ~PageCipher();
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;

    // Encrypts page[prefix, pageSize - reserve) in place and writes a fresh nonce and the tag
    // into the reserve; the prefix stays as it is but is authenticated. False when the cipher
    // has no nonce sequence (the system's random source failed).
    bool Seal(std::uint8_t* page, std::size_t pageSize, std::size_t prefix, FileKind kind,
              std::uint64_t offset);
    // Checks the tag and decrypts in place; on success the reserve is cleared, as SQLite wrote
    // it. On failure the body and reserve are cleared.
    bool Open(std::uint8_t* page, std::size_t pageSize, std::size_t prefix, FileKind kind,
              std::uint64_t offset);

  private:
    // A new nonce, then the authenticated data: the page's place and its plain prefix.
    bool StartMessage(evp_cipher_ctx_st* context, const std::uint8_t* nonce, const std::uint8_t* page,
                      std::size_t prefix, FileKind kind, std::uint64_t offset);

    // The next nonce: a random start drawn once per cipher, then counted up. Asking the system
    // for random bytes for every page cost as much as the encryption itself; a counted sequence
    // from a random start never repeats within the cipher and collides with another cipher's
    // no likelier than independent random nonces do.
    bool NextNonce(std::uint8_t* nonce);

    evp_cipher_ctx_st* encrypt_ = nullptr;
    evp_cipher_ctx_st* decrypt_ = nullptr;
    std::array<std::uint8_t, kNonceSize> nonce_{};
    bool nonceReady_ = false;
};

}  // namespace jov::database::encrypted_vfs
