#pragma once
// The files of one connection as the encrypting VFS sees them: the database file, its WAL and
// its rollback journal seal every page they store; everything else passes through unchanged.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/database/kit/disk_space_limit.h"
#include "engine/database/kit/encrypted_vfs_cipher.h"
#include "engine/database/kit/encrypted_vfs_format.h"

namespace jov::database::encrypted_vfs {

// What one connection's database file, WAL and journal share: the key text, and the salt and
// cipher once known. A connection uses its files from one thread at a
// time, so this needs no lock.
class ConnectionCipher {
  public:
    explicit ConnectionCipher(std::string keyText);
    ~ConnectionCipher();
    ConnectionCipher(const ConnectionCipher&) = delete;
    ConnectionCipher& operator=(const ConnectionCipher&) = delete;

    // The database file the salt is read from, while it is open.
    void AttachDatabase(sqlite3_file* database) { database_ = database; }
    void DetachDatabase() { database_ = nullptr; }

    // The cipher, keyed from the salt stored in the database file; for a database file that is
    // still empty, a fresh salt is made when mayCreateSalt. Null when the file is not one of ours.
    PageCipher* Ready(bool mayCreateSalt);
    const Salt& salt() const { return salt_; }

  private:
    std::string keyText_;
    sqlite3_file* database_ = nullptr;
    Salt salt_{};
    std::unique_ptr<PageCipher> cipher_;
};

// A region of a file: a sealed page or bytes stored as they are.
struct Segment {
    std::int64_t start = 0;
    std::int64_t size = 0;
    bool sealed = false;
};

// A file of the VFS over the default VFS's file `inner`; stores bytes as they are.
class VfsFile {
  public:
    explicit VfsFile(sqlite3_file* inner) : inner_(inner) {}
    virtual ~VfsFile() = default;
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    virtual int Read(void* out, int amount, std::int64_t offset);
    virtual int Write(const void* data, int amount, std::int64_t offset);
    sqlite3_file* Inner() const { return inner_; }
    // Writes that would grow the file past the limit's disk fail as on a full disk.
    void LimitTo(std::unique_ptr<DiskSpaceLimit> limit) { limit_ = std::move(limit); }

  protected:
    int ReadRaw(void* out, int amount, std::int64_t offset);
    int WriteRaw(const void* data, int amount, std::int64_t offset);

  private:
    sqlite3_file* inner_;
    std::unique_ptr<DiskSpaceLimit> limit_;
};

// A file whose pages are sealed; subclasses say where the pages lie.
class SealedPagesFile : public VfsFile {
  public:
    SealedPagesFile(sqlite3_file* inner, std::shared_ptr<ConnectionCipher> cipher, FileKind kind)
        : VfsFile(inner), cipher_(std::move(cipher)), kind_(kind) {}

    int Read(void* out, int amount, std::int64_t offset) override;
    int Write(const void* data, int amount, std::int64_t offset) override;

  protected:
    ConnectionCipher& Cipher() { return *cipher_; }
    // The size of the pages that a read or write of `amount` bytes at `offset` touches; nothing
    // when no page can lie there (the bytes then pass as they are; the database file fails).
    virtual std::optional<std::uint32_t> PageSizeFor(int amount, std::int64_t offset) = 0;
    // The segment holding `position`, inside a read or write of `amount` bytes at `offset`.
    virtual Segment Locate(std::int64_t position, std::int64_t offset, int amount,
                           std::uint32_t pageSize) const = 0;
    // Called before anything else with every write (a header write may tell the page size).
    virtual void NoteWrite(const std::uint8_t*, int, std::int64_t) {}
    // Whether a write at `offset` for which PageSizeFor knows no page size holds no page.
    virtual bool StoresAsIsWithoutPageSize(std::int64_t) const { return false; }
    // Whether a page that fails to open reads as zeros instead of failing the read: true where
    // SQLite's own checksums judge the page (a WAL being recovered may end in a torn frame).
    virtual bool ToleratesBadPages(std::int64_t, int, std::uint32_t) const { return false; }
    // Whether a page cut short by the end of the file (torn while being written) reads as zeros
    // with SQLite's short-read code, as the default VFS gives it, instead of failing the read.
    virtual bool TornEndReadsAsZeros() const { return false; }
    virtual int BadPageError(const Segment&) const { return SQLITE_CORRUPT; }
    virtual std::size_t PlainPrefix(const Segment&) const { return 0; }
    // Page 1 of the database swaps SQLite's magic text and the salt around sealing.
    virtual int BeforeSeal(std::uint8_t*, const Segment&) { return SQLITE_OK; }
    virtual void AfterOpen(std::uint8_t*, const Segment&) {}

  private:
    int OpenSegment(std::uint8_t* out, int amount, std::int64_t offset, const Segment& segment,
                    std::uint32_t pageSize);
    int SealSegment(std::uint8_t* page, const Segment& segment, std::uint32_t pageSize);

    std::shared_ptr<ConnectionCipher> cipher_;
    FileKind kind_;
    std::vector<std::uint8_t> scratch_;
};

// The database file: page n at (n - 1) * page size. SQLite moves whole pages, so a call's own
// size is the page size; only header reads take part of page 1, whose page size is then read
// from the file. The page size is the one the file was created with.
class DatabaseFile : public SealedPagesFile {
  public:
    DatabaseFile(sqlite3_file* inner, std::shared_ptr<ConnectionCipher> cipher);
    ~DatabaseFile() override;

  protected:
    std::optional<std::uint32_t> PageSizeFor(int amount, std::int64_t offset) override;
    Segment Locate(std::int64_t position, std::int64_t offset, int amount,
                   std::uint32_t pageSize) const override;
    int BadPageError(const Segment& segment) const override;
    std::size_t PlainPrefix(const Segment& segment) const override;
    int BeforeSeal(std::uint8_t* page, const Segment& segment) override;
    void AfterOpen(std::uint8_t* page, const Segment& segment) override;
};

// The WAL: a 32-byte header, then frames of a 24-byte frame header and a page. Headers stay as
// they are (SQLite checksums them together with the page as SQLite wrote it).
class WalFile : public SealedPagesFile {
  public:
    WalFile(sqlite3_file* inner, std::shared_ptr<ConnectionCipher> cipher)
        : SealedPagesFile(inner, std::move(cipher), FileKind::Wal) {}

  protected:
    std::optional<std::uint32_t> PageSizeFor(int amount, std::int64_t offset) override;
    Segment Locate(std::int64_t position, std::int64_t offset, int amount,
                   std::uint32_t pageSize) const override;
    void NoteWrite(const std::uint8_t* data, int amount, std::int64_t offset) override;
    bool StoresAsIsWithoutPageSize(std::int64_t offset) const override;
    bool ToleratesBadPages(std::int64_t offset, int amount, std::uint32_t pageSize) const override;

  private:
    std::optional<std::uint32_t> pageSize_;
};

// The rollback journal: sector-aligned headers, then records of a page number, a page and a
// checksum. SQLite moves each page of a record in one call of a page's size, at an offset 4
// past a multiple of 8 (headers are sector-aligned, records 8 + page size long); every other
// call carries headers, page numbers or checksums.
class JournalFile : public SealedPagesFile {
  public:
    JournalFile(sqlite3_file* inner, std::shared_ptr<ConnectionCipher> cipher)
        : SealedPagesFile(inner, std::move(cipher), FileKind::Journal) {}

  protected:
    std::optional<std::uint32_t> PageSizeFor(int amount, std::int64_t offset) override;
    Segment Locate(std::int64_t position, std::int64_t offset, int amount,
                   std::uint32_t pageSize) const override;
    bool StoresAsIsWithoutPageSize(std::int64_t) const override { return true; }
    // SQLite ends a journal's playback at a record it cannot read whole.
    bool TornEndReadsAsZeros() const override { return true; }
};

}  // namespace jov::database::encrypted_vfs
