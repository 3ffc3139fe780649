#include "engine/database/kit/encrypted_vfs_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace jov::database::encrypted_vfs {

namespace {

// Changing this makes every existing file unreadable: it is part of the file format.
constexpr int kPbkdf2Iterations = 100000;
// Derived keys kept at most; beyond that the oldest are dropped (and derived again if needed).
constexpr std::size_t kMaxCachedKeys = 64;

using CacheId = std::array<std::uint8_t, 32>;

// The derived keys of this process, found by a hash of salt and key text (the key text itself
// is not kept).
class DerivedKeyCache {
  public:
    ~DerivedKeyCache() {
        for (auto& entry : keys_) OPENSSL_cleanse(entry.second.data(), entry.second.size());
    }

    bool Find(const CacheId& id, DerivedKey& key) {
        std::lock_guard lock(mutex_);
        const auto found = keys_.find(id);
        if (found == keys_.end()) return false;
        key = found->second;
        return true;
    }

    void Store(const CacheId& id, const DerivedKey& key) {
        std::lock_guard lock(mutex_);
        if (keys_.size() >= kMaxCachedKeys) {
            for (auto& entry : keys_) OPENSSL_cleanse(entry.second.data(), entry.second.size());
            keys_.clear();
        }
        keys_[id] = key;
    }

  private:
    std::mutex mutex_;
    std::map<CacheId, DerivedKey> keys_;
};

DerivedKeyCache& Cache() {
    static DerivedKeyCache cache;
    return cache;
}

CacheId CacheIdOf(const std::string& keyText, const Salt& salt) {
    CacheId id{};
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    EVP_DigestUpdate(context, salt.data(), salt.size());
    EVP_DigestUpdate(context, keyText.data(), keyText.size());
    EVP_DigestFinal_ex(context, id.data(), &length);
    EVP_MD_CTX_free(context);
    return id;
}

// The authenticated data of a page: which file, where in it.
std::array<std::uint8_t, 9> PagePlace(FileKind kind, std::uint64_t offset) {
    std::array<std::uint8_t, 9> place{};
    place[0] = static_cast<std::uint8_t>(kind);
    for (int i = 0; i < 8; ++i) place[1 + i] = static_cast<std::uint8_t>(offset >> (56 - 8 * i));
    return place;
}

// Where a sealed page keeps what.
struct SealedPageParts {
    std::uint8_t* body;
    int bodySize;
    std::uint8_t* nonce;
    std::uint8_t* tag;
};

SealedPageParts PartsOf(std::uint8_t* page, std::size_t pageSize, std::size_t prefix) {
    std::uint8_t* nonce = page + pageSize - kReservedBytes;
    return {page + prefix, static_cast<int>(pageSize - kReservedBytes - prefix), nonce, nonce + kNonceSize};
}

}  // namespace

DerivedKey DeriveKey(const std::string& keyText, const Salt& salt) {
    const CacheId id = CacheIdOf(keyText, salt);
    DerivedKey key{};
    if (Cache().Find(id, key)) return key;
    PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()), salt.data(),
                      static_cast<int>(salt.size()), kPbkdf2Iterations, EVP_sha256(),
                      static_cast<int>(key.size()), key.data());
    Cache().Store(id, key);
    return key;
}

bool MakeSalt(Salt& salt) { return RAND_bytes(salt.data(), static_cast<int>(salt.size())) == 1; }

PageCipher::PageCipher(const DerivedKey& key)
    : encrypt_(EVP_CIPHER_CTX_new()), decrypt_(EVP_CIPHER_CTX_new()) {
    EVP_EncryptInit_ex(encrypt_, EVP_aes_256_gcm(), nullptr, key.data(), nullptr);
    EVP_DecryptInit_ex(decrypt_, EVP_aes_256_gcm(), nullptr, key.data(), nullptr);
    nonceReady_ = RAND_bytes(nonce_.data(), static_cast<int>(nonce_.size())) == 1;
}

bool PageCipher::NextNonce(std::uint8_t* nonce) {
    if (!nonceReady_) return false;
    // Big-endian increment over all twelve bytes.
    for (std::size_t i = nonce_.size(); i-- > 0;)
        if (++nonce_[i] != 0) break;
    std::memcpy(nonce, nonce_.data(), nonce_.size());
    return true;
}

PageCipher::~PageCipher() {
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
}

bool PageCipher::StartMessage(evp_cipher_ctx_st* context, const std::uint8_t* nonce, const std::uint8_t* page,
                              std::size_t prefix, FileKind kind, std::uint64_t offset) {
    const auto place = PagePlace(kind, offset);
    int length = 0;
    // -1 keeps the context's direction and key; only the nonce is new.
    return EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nonce, -1) == 1 &&
           EVP_CipherUpdate(context, nullptr, &length, place.data(), place.size()) == 1 &&
           (prefix == 0 || EVP_CipherUpdate(context, nullptr, &length, page, static_cast<int>(prefix)) == 1);
}

bool PageCipher::Seal(std::uint8_t* page, std::size_t pageSize, std::size_t prefix, FileKind kind,
                      std::uint64_t offset) {
    const SealedPageParts parts = PartsOf(page, pageSize, prefix);
    int length = 0;
    int finalLength = 0;
    return NextNonce(parts.nonce) && StartMessage(encrypt_, parts.nonce, page, prefix, kind, offset) &&
           EVP_EncryptUpdate(encrypt_, parts.body, &length, parts.body, parts.bodySize) == 1 &&
           EVP_EncryptFinal_ex(encrypt_, parts.body + length, &finalLength) == 1 &&
           EVP_CIPHER_CTX_ctrl(encrypt_, EVP_CTRL_GCM_GET_TAG, kTagSize, parts.tag) == 1;
}

bool PageCipher::Open(std::uint8_t* page, std::size_t pageSize, std::size_t prefix, FileKind kind,
                      std::uint64_t offset) {
    const SealedPageParts parts = PartsOf(page, pageSize, prefix);
    int length = 0;
    int finalLength = 0;
    const bool opened = StartMessage(decrypt_, parts.nonce, page, prefix, kind, offset) &&
                        EVP_DecryptUpdate(decrypt_, parts.body, &length, parts.body, parts.bodySize) == 1 &&
                        EVP_CIPHER_CTX_ctrl(decrypt_, EVP_CTRL_GCM_SET_TAG, kTagSize, parts.tag) == 1 &&
                        EVP_DecryptFinal_ex(decrypt_, parts.body + length, &finalLength) == 1;
    // Never hand back unauthenticated plaintext.
    if (!opened) std::memset(parts.body, 0, static_cast<std::size_t>(parts.bodySize));
    std::memset(parts.nonce, 0, kReservedBytes);
    return opened;
}

}  // namespace jov::database::encrypted_vfs
