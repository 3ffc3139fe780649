#include "engine/database/kit/encrypted_vfs_file.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace jov::database::encrypted_vfs {

namespace {

constexpr std::int64_t kWalHeaderSize = 32;
constexpr std::int64_t kWalFrameHeaderSize = 24;

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// The WAL header's page size (4 bytes, big-endian, at offset 8).
std::optional<std::uint32_t> WalPageSize(const std::uint8_t* header) {
    const std::uint32_t size = ReadBigEndian32(header + 8);
    if (!IsValidPageSize(size)) return std::nullopt;
    return size;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ConnectionCipher::ConnectionCipher(std::string keyText) : keyText_(std::move(keyText)) {}

ConnectionCipher::~ConnectionCipher() { OPENSSL_cleanse(keyText_.data(), keyText_.size()); }

PageCipher* ConnectionCipher::Ready(bool mayCreateSalt) {
    if (cipher_) return cipher_.get();
    if (!database_) return nullptr;
    std::uint8_t prefix[kPageOnePlainPrefix] = {};
    const int rc = database_->pMethods->xRead(database_, prefix, sizeof prefix, 0);
    if (rc == SQLITE_OK) {
        if (!HasEncryptedHeader(prefix)) return nullptr;
        std::copy(prefix, prefix + kSaltSize, salt_.begin());
    } else {
        sqlite3_int64 size = -1;
        const bool empty = rc == SQLITE_IOERR_SHORT_READ &&
                           database_->pMethods->xFileSize(database_, &size) == SQLITE_OK && size == 0;
        if (!empty || !mayCreateSalt || !MakeSalt(salt_)) return nullptr;
    }
    DerivedKey key = DeriveKey(keyText_, salt_);
    cipher_ = std::make_unique<PageCipher>(key);
    OPENSSL_cleanse(key.data(), key.size());
    return cipher_.get();
}

// ---------------------------------------------------------------------------------------------

int VfsFile::Read(void* out, int amount, std::int64_t offset) { return ReadRaw(out, amount, offset); }

int VfsFile::Write(const void* data, int amount, std::int64_t offset) {
    return WriteRaw(data, amount, offset);
}

int VfsFile::ReadRaw(void* out, int amount, std::int64_t offset) {
    return inner_->pMethods->xRead(inner_, out, amount, offset);
}

int VfsFile::WriteRaw(const void* data, int amount, std::int64_t offset) {
    if (limit_ && !limit_->HasRoom(inner_, amount, offset)) return SQLITE_FULL;
    return inner_->pMethods->xWrite(inner_, data, amount, offset);
}

// ---------------------------------------------------------------------------------------------

int SealedPagesFile::Read(void* out, int amount, std::int64_t offset) {
    const std::optional<std::uint32_t> pageSize = PageSizeFor(amount, offset);
    const int rc = ReadRaw(out, amount, offset);
    if (!pageSize) {
        // Without a page size nothing here can be one of our pages: only an empty database
        // file (or a WAL without a valid header, which SQLite discards) reads as it is.
        return rc == SQLITE_OK && kind_ == FileKind::Database ? SQLITE_NOTADB : rc;
    }
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    // Where the file ends, when the read went past it.
    std::int64_t available = std::numeric_limits<std::int64_t>::max();
    if (rc == SQLITE_IOERR_SHORT_READ) {
        sqlite3_int64 size = 0;
        if (Inner()->pMethods->xFileSize(Inner(), &size) != SQLITE_OK) return SQLITE_IOERR_READ;
        available = size;
    }
    auto* bytes = static_cast<std::uint8_t*>(out);
    const bool tolerant = ToleratesBadPages(offset, amount, *pageSize);
    for (std::int64_t position = offset; position < offset + amount;) {
        const Segment segment = Locate(position, offset, amount, *pageSize);
        position = segment.start + segment.size;
        // Pages wholly past the end of the file read as zeros, as SQLite expects.
        if (!segment.sealed || segment.start >= available) continue;
        const bool torn = segment.start + segment.size > available;
        const int opened =
            torn ? BadPageError(segment) : OpenSegment(bytes, amount, offset, segment, *pageSize);
        if (opened == SQLITE_OK) continue;
        if (!tolerant && !(torn && TornEndReadsAsZeros())) return opened;
        const std::int64_t from = std::max(segment.start, offset);
        const std::int64_t to = std::min(segment.start + segment.size, offset + amount);
        std::memset(bytes + (from - offset), 0, static_cast<std::size_t>(to - from));
    }
    return rc;
}

int SealedPagesFile::OpenSegment(std::uint8_t* out, int amount, std::int64_t offset, const Segment& segment,
                                 std::uint32_t pageSize) {
    PageCipher* cipher = cipher_->Ready(false);
    if (!cipher) return BadPageError(segment);
    const bool whole = segment.start >= offset && segment.start + segment.size <= offset + amount;
    std::uint8_t* page = out + (segment.start - offset);
    if (!whole) {
        scratch_.resize(pageSize);
        page = scratch_.data();
        if (ReadRaw(page, static_cast<int>(pageSize), segment.start) != SQLITE_OK) {
            return BadPageError(segment);
        }
    }
    if (!cipher->Open(page, pageSize, PlainPrefix(segment), kind_,
                      static_cast<std::uint64_t>(segment.start))) {
        return BadPageError(segment);
    }
    AfterOpen(page, segment);
    if (!whole) {
        const std::int64_t from = std::max(segment.start, offset);
        const std::int64_t to = std::min(segment.start + segment.size, offset + amount);
        std::memcpy(out + (from - offset), page + (from - segment.start),
                    static_cast<std::size_t>(to - from));
    }
    return SQLITE_OK;
}

int SealedPagesFile::Write(const void* data, int amount, std::int64_t offset) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    NoteWrite(bytes, amount, offset);
    const std::optional<std::uint32_t> pageSize = PageSizeFor(amount, offset);
    if (!pageSize) {
        // Only headers may be stored when no page size is known; never what may be a page.
        return StoresAsIsWithoutPageSize(offset) ? WriteRaw(data, amount, offset) : SQLITE_IOERR_WRITE;
    }
    scratch_.assign(bytes, bytes + amount);
    for (std::int64_t position = offset; position < offset + amount;) {
        const Segment segment = Locate(position, offset, amount, *pageSize);
        position = segment.start + segment.size;
        if (!segment.sealed) continue;
        // A page is sealed whole or not at all: a part of one cannot be authenticated.
        if (segment.start < offset || segment.start + segment.size > offset + amount) {
            return SQLITE_IOERR_WRITE;
        }
        const int rc = SealSegment(scratch_.data() + (segment.start - offset), segment, *pageSize);
        if (rc != SQLITE_OK) return rc;
    }
    return WriteRaw(scratch_.data(), amount, offset);
}

int SealedPagesFile::SealSegment(std::uint8_t* page, const Segment& segment, std::uint32_t pageSize) {
    if (!ReserveIsClear(page, pageSize)) return SQLITE_IOERR_WRITE;
    PageCipher* cipher = cipher_->Ready(kind_ == FileKind::Database);
    if (!cipher) return SQLITE_IOERR_WRITE;
    const int rc = BeforeSeal(page, segment);
    if (rc != SQLITE_OK) return rc;
    const bool sealed =
        cipher->Seal(page, pageSize, PlainPrefix(segment), kind_, static_cast<std::uint64_t>(segment.start));
    return sealed ? SQLITE_OK : SQLITE_IOERR_WRITE;
}

// ---------------------------------------------------------------------------------------------

DatabaseFile::DatabaseFile(sqlite3_file* inner, std::shared_ptr<ConnectionCipher> cipher)
    : SealedPagesFile(inner, std::move(cipher), FileKind::Database) {
    Cipher().AttachDatabase(inner);
}

DatabaseFile::~DatabaseFile() { Cipher().DetachDatabase(); }

Segment DatabaseFile::Locate(std::int64_t position, std::int64_t, int, std::uint32_t pageSize) const {
    const std::int64_t start = position / pageSize * pageSize;
    return {start, pageSize, true};
}

std::optional<std::uint32_t> DatabaseFile::PageSizeFor(int amount, std::int64_t offset) {
    const auto size = static_cast<std::uint32_t>(amount);
    if (IsValidPageSize(size) && offset % size == 0) return size;
    std::uint8_t field[2] = {};
    if (ReadRaw(field, sizeof field, 16) != SQLITE_OK) return std::nullopt;
    return DecodePageSize(field);
}

int DatabaseFile::BadPageError(const Segment& segment) const {
    return segment.start == 0 ? SQLITE_NOTADB : SQLITE_CORRUPT;
}

std::size_t DatabaseFile::PlainPrefix(const Segment& segment) const {
    return segment.start == 0 ? kPageOnePlainPrefix : 0;
}

int DatabaseFile::BeforeSeal(std::uint8_t* page, const Segment& segment) {
    if (segment.start != 0) return SQLITE_OK;
    // A page 1 without room for the nonce and tag would have SQLite use those bytes. One whose
    // page size is not the size written is VACUUM changing the page size, which writes pages
    // of one size in blocks of the other: those cannot be sealed page by page, so the change
    // fails (and the journal restores the file).
    const bool ourLayout = std::equal(kSqliteMagic.begin(), kSqliteMagic.end(), page) &&
                           page[20] == kReservedBytes &&
                           DecodePageSize(page + 16) == static_cast<std::uint32_t>(segment.size);
    if (!ourLayout) return SQLITE_IOERR_WRITE;
    std::copy(Cipher().salt().begin(), Cipher().salt().end(), page);
    return SQLITE_OK;
}

void DatabaseFile::AfterOpen(std::uint8_t* page, const Segment& segment) {
    if (segment.start == 0) std::copy(kSqliteMagic.begin(), kSqliteMagic.end(), page);
}

// ---------------------------------------------------------------------------------------------

std::optional<std::uint32_t> WalFile::PageSizeFor(int, std::int64_t) {
    if (pageSize_) return pageSize_;
    std::uint8_t header[kWalHeaderSize] = {};
    if (ReadRaw(header, sizeof header, 0) == SQLITE_OK) pageSize_ = WalPageSize(header);
    return pageSize_;
}

Segment WalFile::Locate(std::int64_t position, std::int64_t, int, std::uint32_t pageSize) const {
    if (position < kWalHeaderSize) return {0, kWalHeaderSize, false};
    const std::int64_t frameSize = kWalFrameHeaderSize + pageSize;
    const std::int64_t frameStart = kWalHeaderSize + (position - kWalHeaderSize) / frameSize * frameSize;
    if (position < frameStart + kWalFrameHeaderSize) return {frameStart, kWalFrameHeaderSize, false};
    return {frameStart + kWalFrameHeaderSize, pageSize, true};
}

void WalFile::NoteWrite(const std::uint8_t* data, int amount, std::int64_t offset) {
    if (offset == 0 && amount >= kWalHeaderSize) pageSize_ = WalPageSize(data);
}

bool WalFile::StoresAsIsWithoutPageSize(std::int64_t offset) const { return offset < kWalHeaderSize; }

bool WalFile::ToleratesBadPages(std::int64_t offset, int amount, std::uint32_t pageSize) const {
    // Recovery reads frame header and page together and checks the frame's checksum itself.
    return offset >= kWalHeaderSize && !Locate(offset, offset, amount, pageSize).sealed;
}

// ---------------------------------------------------------------------------------------------

std::optional<std::uint32_t> JournalFile::PageSizeFor(int amount, std::int64_t offset) {
    const auto size = static_cast<std::uint32_t>(amount);
    if (IsValidPageSize(size) && offset % 8 == 4) return size;
    return std::nullopt;
}

Segment JournalFile::Locate(std::int64_t, std::int64_t offset, int amount, std::uint32_t) const {
    return {offset, amount, true};
}

}  // namespace jov::database::encrypted_vfs
