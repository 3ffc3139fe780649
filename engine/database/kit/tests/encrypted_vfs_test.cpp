// Database files opened through the encrypting VFS, as the local database framework opens them:
// what lands on disk, reopening, wrong keys, plain files, crashes and concurrent connections.

#include "engine/database/kit/encrypted_vfs.h"

#include "engine/database/kit/encrypted_vfs_cipher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/test_home.h"

namespace jov::database {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "Wobblyfernquiltpans";

std::string PathIn(const std::string& name) { return (test::TestHome() / name).string(); }

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of the folder with its content.
std::map<std::string, std::string> FolderSnapshot() {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::directory_iterator(test::TestHome())) {
        snapshot[entry.path().filename().string()] = FileBytes(entry.path().string());
    }
    return snapshot;
}

bool Holds(const std::string& bytes, const std::string& text) {
    return bytes.find(text) != std::string::npos;
}

// Whether the bytes hold a symbol AddQuotes stores. "IBM" alone is three bytes, which sealed
// pages of a few hundred kilobytes hold by chance; five-byte symbols never do.
bool HoldsStoredSymbol(const std::string& bytes) {
    for (const char* symbol : {"IBM12", "IBM45", "IBM99"}) {
        if (Holds(bytes, symbol)) return true;
    }
    return false;
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The single value of a query, as text; the SQLite error code's name when the query fails.
std::string QueryText(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        return sqlite3_errstr(sqlite3_errcode(db));
    }
    std::string value;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        value = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? value : sqlite3_errstr(rc);
}

int QueryErrorCode(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) rc = SQLITE_OK;
    sqlite3_finalize(statement);
    return rc & 0xff;
}

// Rows of "IBM<n>" in table quotes, in one transaction.
void AddQuotes(sqlite3* db, int first, int count) {
    ASSERT_EQ(Exec(db,
                   "CREATE TABLE IF NOT EXISTS quotes (id INTEGER PRIMARY KEY, symbol TEXT, "
                   "note TEXT)"),
              SQLITE_OK);
    ASSERT_EQ(Exec(db, "BEGIN"), SQLITE_OK);
    for (int i = first; i < first + count; ++i) {
        ASSERT_EQ(Exec(db, "INSERT INTO quotes VALUES (" + std::to_string(i) + ", 'IBM" + std::to_string(i) +
                               "', printf('%.200c', 'x'))"),
                  SQLITE_OK);
    }
    ASSERT_EQ(Exec(db, "COMMIT"), SQLITE_OK);
}

// The quotes table holds `count` rows, each as AddQuotes wrote it, in a sound file.
void ExpectIntactQuotes(sqlite3* db, const std::string& count) {
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM quotes"), count);
    EXPECT_EQ(QueryText(db,
                        "SELECT count(*) FROM quotes WHERE symbol = 'IBM' || id AND "
                        "note = printf('%.200c', 'x')"),
              count);
    EXPECT_EQ(QueryText(db, "PRAGMA integrity_check"), "ok");
}

sqlite3* OpenWithKey(const std::string& path, const std::string& key, OpenOutcome expected) {
    sqlite3* db = nullptr;
    EXPECT_EQ(OpenDatabaseFile(path, key, true, &db), expected);
    return db;
}

// An encrypted database in WAL mode with `rows` quotes, closed.
void MakeEncryptedDatabase(const std::string& path, int rows) {
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(QueryText(db, "PRAGMA journal_mode = WAL"), "wal");
    AddQuotes(db, 1, rows);
    sqlite3_close(db);
}

TEST(EncryptedVfsTest, NewFileHidesItsContentInFileAndWalAndReopensWithItsKey) {
    const std::string path = PathIn("h2_test.jov2db1");
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(QueryText(db, "PRAGMA journal_mode = WAL"), "wal");
    AddQuotes(db, 1, 300);

    const std::string wal = FileBytes(path + "-wal");
    EXPECT_GT(wal.size(), 300u * 200u);
    for (const std::string& bytes : {FileBytes(path), wal}) {
        EXPECT_FALSE(Holds(bytes, "SQLite format 3"));
        EXPECT_FALSE(HoldsStoredSymbol(bytes));
        EXPECT_FALSE(Holds(bytes, "xxxxxxxx"));
        EXPECT_FALSE(Holds(bytes, kKey));
    }
    sqlite3_close(db);
    const std::string closed = FileBytes(path);
    EXPECT_FALSE(Holds(closed, "SQLite format 3"));
    EXPECT_FALSE(HoldsStoredSymbol(closed));
    EXPECT_EQ(ProbeDatabaseFile(path), DatabaseFileState::Encrypted);

    db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(db, nullptr);
    ExpectIntactQuotes(db, "300");
    sqlite3_close(db);
}

TEST(EncryptedVfsTest, AnotherKeyIsRefusedAndLeavesEveryFileAsItWas) {
    const std::string path = PathIn("h2_test.jov2db1");
    MakeEncryptedDatabase(path, 50);
    const auto before = FolderSnapshot();

    sqlite3* db = reinterpret_cast<sqlite3*>(&db);  // must be reset to null
    EXPECT_EQ(OpenDatabaseFile(path, "Wobblyfernquiltpanz", true, &db), OpenOutcome::WrongKey);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(OpenDatabaseFile(path, "", false, &db), OpenOutcome::WrongKey);
    EXPECT_EQ(FolderSnapshot(), before);

    db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM quotes"), "50");
    sqlite3_close(db);
}

TEST(EncryptedVfsTest, PlainSqliteFileOpensAndStaysPlain) {
    const std::string path = PathIn("h2_plain.jov2db1");
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &plain), SQLITE_OK);
    AddQuotes(plain, 1, 5);
    sqlite3_close(plain);

    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(db, nullptr);
    AddQuotes(db, 6, 5);
    sqlite3_close(db);

    EXPECT_EQ(FileBytes(path).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(ProbeDatabaseFile(path), DatabaseFileState::Plain);
    ASSERT_EQ(sqlite3_open(path.c_str(), &plain), SQLITE_OK);
    EXPECT_EQ(QueryText(plain, "SELECT count(*) FROM quotes"), "10");
    sqlite3_close(plain);
}

TEST(EncryptedVfsTest, MemoryDatabaseIsPlainAndWritesNothing) {
    const auto before = FolderSnapshot();
    sqlite3* db = OpenWithKey(":memory:", kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    AddQuotes(db, 1, 20);
    EXPECT_EQ(QueryText(db, "SELECT symbol FROM quotes WHERE id = 20"), "IBM20");
    sqlite3_close(db);
    EXPECT_EQ(FolderSnapshot(), before);
}

TEST(EncryptedVfsTest, MissingFileWithoutCreateFailsAndCreatesNothing) {
    const std::string path = PathIn("absent.jov2db1");
    sqlite3* db = nullptr;
    EXPECT_EQ(OpenDatabaseFile(path, kKey, false, &db), OpenOutcome::Failed);
    EXPECT_EQ(db, nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(OpenDatabaseFile("", kKey, true, &db), OpenOutcome::Failed);
}

TEST(EncryptedVfsTest, ProbeTellsWhatAFileIs) {
    MakeEncryptedDatabase(PathIn("encrypted"), 3);
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(PathIn("plain").c_str(), &plain), SQLITE_OK);
    AddQuotes(plain, 1, 3);
    sqlite3_close(plain);
    WriteFileBytes(PathIn("empty"), "");
    WriteFileBytes(PathIn("text"), "Symbol,Close\nIBM,120.5\nMSFT,301.25\n");
    fs::create_directory(PathIn("folder"));

    const std::vector<std::pair<std::string, DatabaseFileState>> cases = {
        {"missing", DatabaseFileState::Missing}, {"empty", DatabaseFileState::Empty},
        {"plain", DatabaseFileState::Plain},     {"encrypted", DatabaseFileState::Encrypted},
        {"text", DatabaseFileState::Unreadable}, {"folder", DatabaseFileState::Unreadable}};
    for (const auto& [name, state] : cases) {
        EXPECT_EQ(ProbeDatabaseFile(PathIn(name)), state) << name;
    }

    // An empty file is a database without pages: it becomes an encrypted one.
    sqlite3* db = OpenWithKey(PathIn("empty"), kKey, OpenOutcome::Created);
    AddQuotes(db, 1, 3);
    sqlite3_close(db);
    EXPECT_EQ(ProbeDatabaseFile(PathIn("empty")), DatabaseFileState::Encrypted);
    db = nullptr;
    EXPECT_EQ(OpenDatabaseFile(PathIn("text"), kKey, true, &db), OpenOutcome::Failed);
    EXPECT_EQ(db, nullptr);
}

// VACUUM rewrites every page through the rollback journal; one that would change the page size
// fails and leaves the file as it was.
TEST(EncryptedVfsTest, VacuumKeepsRowsAndPageSizeChangeFailsCleanly) {
    const std::string path = PathIn("h2_vacuum.jov2db1");
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    AddQuotes(db, 1, 400);
    ASSERT_EQ(Exec(db, "DELETE FROM quotes WHERE id % 2 = 0; VACUUM"), SQLITE_OK);
    for (const int pageSize : {1024, 8192}) {
        EXPECT_NE(Exec(db, "PRAGMA page_size = " + std::to_string(pageSize) + "; VACUUM"), SQLITE_OK)
            << pageSize;
    }
    sqlite3_close(db);

    db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(QueryText(db, "PRAGMA page_size"), "4096");
    ExpectIntactQuotes(db, "200");
    sqlite3_close(db);
}

// Pages a transaction already wrote to the file come back from the journal on ROLLBACK and
// ROLLBACK TO (a cache of 10 pages forces them out early).
TEST(EncryptedVfsTest, RollbackRestoresPagesFromTheJournal) {
    const std::string path = PathIn("h2_rollback.jov2db1");
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    AddQuotes(db, 1, 300);
    ASSERT_EQ(Exec(db, "PRAGMA cache_size = 10"), SQLITE_OK);

    ASSERT_EQ(Exec(db,
                   "BEGIN; UPDATE quotes SET symbol = 'GONE'; SAVEPOINT inner;"
                   "DELETE FROM quotes WHERE id > 100; ROLLBACK TO inner;"),
              SQLITE_OK);
    EXPECT_EQ(QueryText(db, "SELECT count(*) FROM quotes WHERE symbol = 'GONE'"), "300");
    ASSERT_EQ(Exec(db, "ROLLBACK"), SQLITE_OK);
    ExpectIntactQuotes(db, "300");
    sqlite3_close(db);
}

// A writer killed inside a transaction whose pages already went to disk (the cache is too small
// to hold them): the next open must bring back the committed rows and nothing else.
class KilledWriterTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KilledWriterTest, NextOpenRecoversCommittedRowsOnly) {
    const std::string path = PathIn("h2_crash.jov2db1");
    const std::string mode = GetParam();
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Created);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(QueryText(db, "PRAGMA journal_mode = " + mode), mode);
    AddQuotes(db, 1, 100);
    sqlite3_close(db);

    const int childResult = test::RunInChildProcess([&] {
        sqlite3* child = nullptr;
        if (OpenDatabaseFile(path, kKey, false, &child) != OpenOutcome::Opened) return 1;
        if (Exec(child, "PRAGMA cache_size = 10; PRAGMA wal_autocheckpoint = 0") != SQLITE_OK) return 2;
        if (Exec(child, "INSERT INTO quotes SELECT id + 1000, 'IBM' || (id + 1000), note FROM quotes") !=
            SQLITE_OK) {
            return 3;
        }
        if (Exec(child,
                 "BEGIN; UPDATE quotes SET symbol = 'GONE'; "
                 "INSERT INTO quotes SELECT id + 5000, 'IBM', note FROM quotes") != SQLITE_OK) {
            return 4;
        }
        std::raise(SIGKILL);
        return 5;
    });
    ASSERT_EQ(childResult, -1) << "the child did not reach the kill";
    const std::string leftOverPath = path + (mode == "wal" ? "-wal" : "-journal");
    const std::string leftOver = FileBytes(leftOverPath);
    ASSERT_GT(leftOver.size(), 4096u);
    EXPECT_FALSE(HoldsStoredSymbol(leftOver));
    // The WAL's last frame (never committed) torn as a power cut can leave it: the end of its
    // page never written.
    if (mode == "wal") {
        WriteFileBytes(leftOverPath, leftOver.substr(0, leftOver.size() - 1000) + std::string(1000, '\0'));
    }

    db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(db, nullptr);
    ExpectIntactQuotes(db, "200");
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, KilledWriterTest, ::testing::Values("wal", "delete"));

TEST(EncryptedVfsTest, TwoWritersAndAReaderOnTheirOwnConnections) {
    const std::string path = PathIn("h2_threads.jov2db1");
    MakeEncryptedDatabase(path, 1);
    constexpr int kWriters = 2;
    constexpr int kBatches = 20;
    constexpr int kRowsPerBatch = 10;
    std::atomic<int> writersDone{0};
    std::atomic<int> failures{0};

    auto open = [&]() {
        sqlite3* db = nullptr;
        if (OpenDatabaseFile(path, kKey, false, &db) != OpenOutcome::Opened) return db;
        sqlite3_busy_timeout(db, 20000);
        return db;
    };
    auto writer = [&](int writerId) {
        sqlite3* db = open();
        for (int batch = 0; db && batch < kBatches; ++batch) {
            std::string sql = "BEGIN IMMEDIATE;";
            for (int row = 0; row < kRowsPerBatch; ++row) {
                const int id = 100000 * (writerId + 1) + batch * kRowsPerBatch + row;
                sql += "INSERT INTO quotes VALUES (" + std::to_string(id) + ", 'IBM" + std::to_string(id) +
                       "', printf('%.300c', 'w'));";
            }
            if (Exec(db, sql + "COMMIT;") != SQLITE_OK) ++failures;
        }
        if (!db) ++failures;
        sqlite3_close(db);
        ++writersDone;
    };
    auto reader = [&] {
        sqlite3* db = open();
        if (!db) ++failures;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int lastCount = 0;
        for (int round = 0; db && round < 100000 && std::chrono::steady_clock::now() < deadline; ++round) {
            const bool finalRound = writersDone == kWriters;
            // A row is whole when its symbol and note are those its writer gave it.
            const std::string bad = QueryText(
                db, "SELECT count(*) FROM quotes WHERE symbol <> 'IBM' || id OR length(note) < 200");
            const std::string count = QueryText(db, "SELECT count(*) FROM quotes");
            if (bad != "0" || count.empty() || std::stoi(count) < lastCount) {
                ++failures;
                break;
            }
            lastCount = std::stoi(count);
            if (finalRound) break;
        }
        sqlite3_close(db);
        EXPECT_EQ(lastCount, 1 + kWriters * kBatches * kRowsPerBatch);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) threads.emplace_back(writer, i);
    threads.emplace_back(reader);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
}

// Connections that find the file missing at the same moment all end up on one database, with
// one salt: whichever writes page 1 first decides it.
TEST(EncryptedVfsTest, ConnectionsCreatingOneFileAtOnceShareIt) {
    const std::string path = PathIn("h2_race.jov2db1");
    constexpr int kConnections = 4;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i) {
        threads.emplace_back([&, i] {
            sqlite3* db = nullptr;
            const OpenOutcome outcome = OpenDatabaseFile(path, kKey, true, &db);
            if (outcome != OpenOutcome::Created && outcome != OpenOutcome::Opened) {
                std::fprintf(stderr, "connection %d: open outcome %d\n", i, static_cast<int>(outcome));
                ++failures;
                return;
            }
            sqlite3_busy_timeout(db, 20000);
            const std::string id = std::to_string(i + 1);
            const std::string sql =
                "PRAGMA journal_mode = WAL; CREATE TABLE IF NOT EXISTS quotes (id INTEGER "
                "PRIMARY KEY, symbol TEXT, note TEXT); INSERT INTO quotes VALUES (" +
                id + ", 'IBM" + id + "', printf('%.200c', 'x'))";
            // Writers racing on a new file may be told SQLITE_BUSY without the busy handler
            // (a read snapshot that another connection's write made stale, or the switch to
            // WAL); the statements are idempotent, so a writer tries again. What the test holds
            // to is that every connection opens the one file and no row is lost.
            int result = Exec(db, sql);
            for (int attempt = 0; (result & 0xff) == SQLITE_BUSY && attempt < 50; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                result = Exec(db, sql);
            }
            if (result != SQLITE_OK) {
                std::fprintf(stderr, "connection %d: %s\n", i, sqlite3_errmsg(db));
                ++failures;
            }
            sqlite3_close(db);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(db, nullptr);
    ExpectIntactQuotes(db, std::to_string(kConnections));
    sqlite3_close(db);
}

// Changing one byte of a stored page must fail the read, never give other rows.
// Every seal takes a nonce no other seal under the key has taken: never one twice within a
// connection's cipher, nor the same as another connection's (each starts at its own random
// place); each sealed page still opens to what was written.
TEST(EncryptedVfsTest, SealedPagesNeverShareANonce) {
    using namespace encrypted_vfs;
    constexpr std::size_t kPage = 4096;
    constexpr int kSeals = 300;
    DerivedKey key{};
    key.fill(7);
    PageCipher first(key), second(key);
    std::set<std::string> nonces;
    for (PageCipher* cipher : {&first, &second}) {
        for (int i = 0; i < kSeals; ++i) {
            std::vector<std::uint8_t> page(kPage, static_cast<std::uint8_t>(i));
            ASSERT_TRUE(cipher->Seal(page.data(), kPage, 0, FileKind::Database, kPage));
            const auto* nonce = page.data() + kPage - kReservedBytes;
            EXPECT_TRUE(nonces.emplace(nonce, nonce + kNonceSize).second)
                << "seal " << i << " repeats a nonce";
            ASSERT_TRUE(first.Open(page.data(), kPage, 0, FileKind::Database, kPage));
            EXPECT_EQ(page[100], static_cast<std::uint8_t>(i));
        }
    }
    EXPECT_EQ(nonces.size(), 2u * kSeals);
}

TEST(EncryptedVfsTest, TamperedPageIsAnErrorNotData) {
    struct Case {
        const char* name;
        std::int64_t offset;  // in the database file, page size 4096
    };
    const std::vector<Case> cases = {
        {"page body", 4096 + 2000}, {"page nonce", 2 * 4096 - 20}, {"page tag", 2 * 4096 - 3}};
    for (const Case& tamper : cases) {
        const std::string path = PathIn(std::string("h2_") + tamper.name);
        MakeEncryptedDatabase(path, 200);
        std::string bytes = FileBytes(path);
        ASSERT_GT(bytes.size(), static_cast<std::size_t>(tamper.offset));
        bytes[tamper.offset] = static_cast<char>(bytes[tamper.offset] ^ 0x01);
        WriteFileBytes(path, bytes);

        sqlite3* db = OpenWithKey(path, kKey, OpenOutcome::Opened);
        ASSERT_NE(db, nullptr) << tamper.name;
        const int rc = QueryErrorCode(db, "SELECT * FROM quotes");
        EXPECT_TRUE(rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) << tamper.name << ": " << rc;
        sqlite3_close(db);
    }
}

TEST(EncryptedVfsTest, TamperedWalFrameIsAnErrorNotData) {
    const std::string path = PathIn("h2_wal.jov2db1");
    MakeEncryptedDatabase(path, 1);
    sqlite3* writer = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_EQ(Exec(writer, "PRAGMA wal_autocheckpoint = 0"), SQLITE_OK);
    AddQuotes(writer, 2, 100);

    // The third frame's page (frames go in page order: the first one is page 1), past its
    // frame header; the writer stays open, so the next connection reads frames through the
    // shared index instead of recovering the WAL.
    std::string wal = FileBytes(path + "-wal");
    const std::size_t offset = 32 + 2 * (24 + 4096) + 24 + 1000;
    ASSERT_GT(wal.size(), offset);
    std::fstream file(path + "-wal", std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(wal[offset] ^ 0x40));
    file.close();

    sqlite3* reader = OpenWithKey(path, kKey, OpenOutcome::Opened);
    ASSERT_NE(reader, nullptr);
    const int rc = QueryErrorCode(reader, "SELECT * FROM quotes");
    EXPECT_TRUE(rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) << rc;
    sqlite3_close(reader);
    sqlite3_close(writer);
}

}  // namespace
}  // namespace jov::database
