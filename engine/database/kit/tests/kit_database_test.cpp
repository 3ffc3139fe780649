#include "engine/database/kit/kit_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/kit/kit_error.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::database::kit;

// A connection of the kit to the file, as the engine opens one (encrypted, made when missing).
std::unique_ptr<KitDatabase> OpenKit(const std::string& path) {
    sqlite3* handle = nullptr;
    const jov::database::OpenOutcome outcome =
        jov::database::OpenDatabaseFile(path, "kit-test-key", true, &handle);
    if (outcome != jov::database::OpenOutcome::Opened && outcome != jov::database::OpenOutcome::Created) {
        if (handle) sqlite3_close_v2(handle);
        return nullptr;
    }
    return std::make_unique<KitDatabase>(handle);
}

// Two connections write one file at the same moment, as two threads of the engine (or two
// processes) do: each opens it (the first ones create it and switch it to WAL), makes the table
// if need be, writes rows one by one and in transactions, and reads between; writers whose read
// view the other's commit made stale are told "busy" by SQLite without waiting. No write may be
// refused, and no row lost.
TEST(KitDatabaseTest, TwoConnectionsWritingOneFileAtOnceHaveNoWriteRefused) {
    constexpr int kRounds = 10;
    constexpr int kRowsEach = 300;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path =
            (jov::test::TestHome() / ("h2_shared" + std::to_string(round) + ".jov2db1")).string();
        std::atomic<int> refused{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> writers;
        for (int writer = 0; writer < 2; ++writer)
            writers.emplace_back([&, writer] {
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                try {
                    std::unique_ptr<KitDatabase> db = OpenKit(path);
                    if (!db) throw KitError(SQLITE_CANTOPEN, "open");
                    db->Execute("CREATE TABLE IF NOT EXISTS quotes (writer INTEGER, n INTEGER, note TEXT)");
                    for (int n = 0; n < kRowsEach; ++n) {
                        const bool batch = n % 50 == 0;
                        if (batch) db->SetJournaled(false);
                        {
                            // A read first, then the write on the same connection.
                            KitStatement count = db->Prepare("SELECT COUNT(*) FROM quotes WHERE writer = ?1");
                            count.Bind(1, KitValue(static_cast<std::int64_t>(writer)));
                            count.Step();
                        }
                        KitStatement insert =
                            db->Prepare("INSERT INTO quotes VALUES (?1, ?2, printf('%.100c', 'x'))");
                        insert.Bind(1, KitValue(static_cast<std::int64_t>(writer)));
                        insert.Bind(2, KitValue(static_cast<std::int64_t>(n)));
                        insert.Run();
                        if (n % 50 == 49) db->SetJournaled(true);
                    }
                    db->SetJournaled(true);
                } catch (const KitError& error) {
                    std::fprintf(stderr, "round %d, writer %d: %s\n", round, writer, error.what());
                    ++refused;
                }
            });
        for (auto& writer : writers) writer.join();
        EXPECT_EQ(refused.load(), 0) << "round " << round;
        std::unique_ptr<KitDatabase> check = OpenKit(path);
        ASSERT_NE(check, nullptr);
        KitStatement rows = check->Prepare("SELECT COUNT(*) FROM quotes");
        ASSERT_TRUE(rows.Step());
        EXPECT_EQ(rows.ColumnInt64(0), 2 * kRowsEach) << "round " << round;
        if (HasFailure()) break;
    }
}

}  // namespace
