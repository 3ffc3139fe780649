#include "engine/database/database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/database/framework_error.h"
#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/database/tests/database_files.h"
#include "engine/database/tests/test_tables.h"
#include "tests/support/child_process.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;
using jov::database::DatabaseFileState;
using jov::database::ProbeDatabaseFile;
using jov::database::test::AddBar;
using jov::database::test::Bytes;
using jov::database::test::FileOf;
using jov::database::test::KeptFileOf;
using jov::database::test::PathIn;
using jov::database::test::TestBarsTable;

std::int64_t CountRows(CVDBDatabase& database, const char* sql) {
    auto result = database.RunSql(CString(sql));
    return result && result->RowCount() == 1 ? result->Value(0, 0).AsInt64() : -1;
}

TEST(DatabaseOpenTest, MissingPathIsCreatedWithItsTableSetAndReopens) {
    const CString path = PathIn("h2_test");
    {
        CVDBDatabase owner;
        ASSERT_EQ(OpenLocalDatabase(&owner, path, 1), &owner);
        ASSERT_TRUE(owner.IsOpen());
        EXPECT_FALSE(owner.WasRolledBack());
        EXPECT_TRUE(owner.WasMadeNew());
        EXPECT_TRUE(fs::exists(FileOf(path)));
        EXPECT_EQ(owner.Kit()->UserVersion(), kTableSetVersion);
        // The historic kind gains HistCalcs at every open.
        CVDBTableHistCalcs calcs(&owner);
        ASSERT_NE(calcs.GetKitTable(), nullptr);
        owner.Kit()->Execute("INSERT INTO HistCalcs (fld_Long_A, fld_Blob) VALUES (7, x'0102')");
    }
    CVDBDatabase again;
    OpenLocalDatabase(&again, path, 1);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.WasRolledBack());  // a clean close leaves no journal
    EXPECT_FALSE(again.WasMadeNew());
    EXPECT_EQ(CountRows(again, "SELECT count(*) FROM HistCalcs"), 1);
}

TEST(DatabaseOpenTest, PlainFileOpensStaysPlainAndOlderHistoricFilesGainHistCalcs) {
    const CString path = PathIn("h2_plain");
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(FileOf(path).c_str(), &plain), SQLITE_OK);
    sqlite3_exec(plain, "CREATE TABLE Other (x INTEGER); INSERT INTO Other VALUES (1)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(plain);
    ASSERT_EQ(ProbeDatabaseFile(FileOf(path)), DatabaseFileState::Plain);

    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path, 1);
    ASSERT_TRUE(owner.IsOpen());
    EXPECT_NE(owner.GetTable(L"HistCalcs"), nullptr);
    EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM Other"), 1);
    owner.Close();
    EXPECT_EQ(ProbeDatabaseFile(FileOf(path)), DatabaseFileState::Plain);
}

TEST(DatabaseOpenTest, EmptyPathIsInMemoryAndWritesNothing) {
    const auto before =
        std::distance(fs::directory_iterator(jov::test::TestHome()), fs::directory_iterator());
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    ASSERT_TRUE(owner.IsOpen());
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);
    ASSERT_TRUE(AddBar(bars, L"IBM", 1000001, 45000, 1.0));
    EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM Bars"), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(jov::test::TestHome()), fs::directory_iterator()), before);
}

// Writes a database of one stored bar, then damages its file as `damage` does.
void WriteThenDamage(const CString& path, const std::function<void(const std::string& file)>& damage) {
    {
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, path, 1);
        ASSERT_TRUE(owner.IsOpen());
        TestBarsTable::CreateIn(owner);
        TestBarsTable bars(&owner);
        for (int day = 0; day < 600; ++day) ASSERT_TRUE(AddBar(bars, L"IBM", 1000001, 40000 + day, day));
    }
    damage(FileOf(path));
}

// A file that does not open as a database, one cut short and one with bytes changed are each
// kept aside byte for byte, and a new database is used in their place.
TEST(DatabaseOpenTest, DamagedFilesAreKeptAsideAndANewDatabaseOpens) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"noise",
         [](const std::string& file) { std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a'); },
         "no database file"},
        {"truncated", [](const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); },
         "damaged"},
        {"flipped",
         [](const std::string& file) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
             bytes.write("\xff\x00\xff\x00", 4);
         },
         "damaged"},
        {"first page flipped",
         [](const std::string& file) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(200);
             bytes.write("\xff\x00\xff\x00", 4);
         },
         "could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = PathIn((std::string("h2_") + c.name).c_str());
        WriteThenDamage(path, c.damage);
        const std::string damaged = Bytes(FileOf(path));
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, path, 1);
        ASSERT_TRUE(owner.IsOpen()) << owner.OpenReport().ToUtf8();
        EXPECT_NE(owner.OpenReport().Find(CString(c.reason)), -1) << owner.OpenReport().ToUtf8();
        const std::string kept = KeptFileOf(owner);
        EXPECT_EQ(kept.rfind(FileOf(path) + ".damaged-", 0), 0u) << kept;
        EXPECT_EQ(Bytes(kept), damaged);
        EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM HistCalcs"), 0) << "a new database";
        EXPECT_TRUE(owner.WasMadeNew());
        EXPECT_EQ(owner.GetTable(L"Bars"), nullptr);
    }
    // A sound file opens as it is, with nothing to tell.
    const CString sound = PathIn("h2_sound");
    WriteThenDamage(sound, [](const std::string&) {});
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, sound, 1);
    ASSERT_TRUE(owner.IsOpen());
    EXPECT_TRUE(owner.OpenReport().IsEmpty());
    EXPECT_FALSE(owner.WasMadeNew());
    EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM Bars"), 600);
}

TEST(DatabaseOpenTest, AFileThatCannotBeReplacedLeavesTheOwnerClosedAndSaysWhy) {
    // A folder that does not exist: nothing to keep, nothing can be made.
    CVDBDatabase nowhere;
    OpenLocalDatabase(&nowhere, PathIn("missing/folder/h2_x"), 1);
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_EQ(nowhere.RunSql(L"SELECT 1"), nullptr);
    EXPECT_NE(nowhere.OpenReport().Find(L"could not be made"), -1) << nowhere.OpenReport().ToUtf8();
    // The open lock was released on that path: another thread can open.
    bool opened = false;
    std::thread([&] {
        CVDBDatabase other;
        opened = OpenLocalDatabase(&other, CString(), 3)->IsOpen();
    }).join();
    EXPECT_TRUE(opened);

    // A damaged file in a folder nothing can be renamed in stays as it is, and the owner closed.
    const fs::path folder = jov::test::TestHome() / "sealed";
    fs::create_directories(folder);
    const CString path = CString((folder / "h2_noise").string());
    const std::string noise(8192, '\x5a');
    std::ofstream(FileOf(path), std::ios::binary) << noise;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool renameRefused = [&] {
        std::error_code ec;
        fs::rename(FileOf(path), FileOf(path) + ".probe", ec);
        if (!ec) fs::rename(FileOf(path) + ".probe", FileOf(path));
        return static_cast<bool>(ec);
    }();
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path, 1);
    fs::permissions(folder, fs::perms::owner_all);
    if (!renameRefused) GTEST_SKIP() << "this user may rename in a read-only folder (root)";
    EXPECT_FALSE(owner.IsOpen());
    EXPECT_NE(owner.OpenReport().Find(L"could not be moved aside"), -1) << owner.OpenReport().ToUtf8();
    EXPECT_EQ(Bytes(FileOf(path)), noise);
}

TEST(DatabaseOpenTest, RunSqlAnswersNullForARejectedStatement) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    EXPECT_EQ(owner.RunSql(L"SELECT * FROM NoSuchTable"), nullptr);
    EXPECT_EQ(owner.RunSql(L"SELEC nonsense"), nullptr);
    ASSERT_NE(owner.RunSql(L"SELECT * FROM HistCalcs"), nullptr);
}

TEST(DatabaseOpenTest, KilledInsideATransactionRollsBackAtTheNextOpenWithItsIndexesSound) {
    const CString path = PathIn("h2_crash");
    const int exit = jov::test::RunInChildProcess([&] {
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, path, 1);
        if (!owner.IsOpen()) return 1;
        TestBarsTable::CreateIn(owner);
        TestBarsTable bars(&owner);
        if (!AddBar(bars, L"KEPT", 1000001, 45000, 1.0)) return 2;
        owner.Kit()->SetJournaled(false);
        for (int day = 45001; day < 45101; ++day)
            if (!AddBar(bars, L"LOST", 1000002, day, 2.0)) return 3;
        kill(getpid(), SIGKILL);
        return 4;
    });
    ASSERT_EQ(exit, -1);  // killed, not exited

    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path, 1);
    ASSERT_TRUE(owner.IsOpen());
    EXPECT_TRUE(owner.WasRolledBack());
    EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM Bars WHERE fld_String_Symbol='KEPT'"), 1);
    EXPECT_EQ(CountRows(owner, "SELECT count(*) FROM Bars WHERE fld_String_Symbol='LOST'"), 0);
    auto check = owner.RunSql(L"PRAGMA integrity_check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Value(0, 0).AsText(), "ok");
}

}  // namespace

namespace {

TEST(TableSchemaTest, BindingAddsDeclaredColumnsThatAnOlderTableLacks) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    owner.Kit()->Execute(
        "CREATE TABLE Bars (fldAB INTEGER, fld_String_Symbol TEXT); "
        "INSERT INTO Bars VALUES (30064771072 + 45000, 'OLD')");
    TestBarsTable bars(&owner);
    const auto columns = owner.Kit()->ColumnNames("Bars");
    EXPECT_EQ(columns.size(), 7u);
    auto row = owner.RunSql(L"SELECT fld_Long_A, fld_Long_B, dClose FROM Bars");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value(0, 0).AsInt64(), 7);
    EXPECT_EQ(row->Value(0, 1).AsInt64(), 45000);
    EXPECT_EQ(row->Value(0, 2).AsDouble(), 0.0);
    EXPECT_EQ(bars.GetSchema().BuildSelectText(true),
              CString(L"select *,Bars.fld_Long_A,Bars.fld_Long_B, %s from Bars"));
}

TEST(TableSchemaTest, DeclarationsMapColumnsAndRejectUndeclaredIndexes) {
    CVDBTableSchema schema;
    schema.SetTable(L"Wide", 110);
    for (int i = 0; i < 110; ++i)
        schema.AddField(i, CString(L"c") + CString(std::to_string(i)), CVDBFieldNew::kDouble, 0, false,
                        false);
    for (int i = 111; i <= 114; ++i) schema.AddJoinedColumn(i, L"joined");
    EXPECT_EQ(schema.Column(0).kitFieldIndex, 1);
    EXPECT_EQ(schema.Column(109).kitFieldIndex, 110);
    EXPECT_EQ(schema.Column(114).kitFieldIndex, -1);
    EXPECT_EQ(schema.FindColumn(110), nullptr);
    EXPECT_THROW(schema.Column(110), jov::database::CVDBInvalidArgument);
    EXPECT_THROW(schema.AddField(200, L"late", CVDBFieldNew::kLong, 0, false, false),
                 jov::database::CVDBInvalidArgument);
    EXPECT_EQ(schema.Columns().size(), 115u);  // the column stays appended
}

}  // namespace

namespace {

TEST(TableSchemaTest, CreatedTablesFollowTheDeclaredFlags) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    CVDBTableSchema schema;
    schema.SetTable(L"Flags", 4);
    schema.AddField(0, L"both", CVDBFieldNew::kLong, 0, true, true);
    schema.AddField(1, L"uniqueOnly", CVDBFieldNew::kLong, 0, false, true);
    schema.AddField(2, L"indexedOnly", CVDBFieldNew::kText, 10, true, false);
    schema.AddField(3, L"flag", CVDBFieldNew::kBool, 0, false, false, L"both > 0");
    schema.CreateTable(*owner.Kit());
    auto indexes = owner.RunSql(L"SELECT name, \"unique\" FROM pragma_index_list('Flags') ORDER BY name");
    ASSERT_NE(indexes, nullptr);
    ASSERT_EQ(indexes->RowCount(), 2);  // unique without indexed makes none
    EXPECT_EQ(indexes->Value(0, 0).AsText(), "Flags_both");
    EXPECT_EQ(indexes->Value(0, 1).AsInt64(), 1);
    EXPECT_EQ(indexes->Value(1, 0).AsText(), "Flags_indexedOnly");
    EXPECT_EQ(indexes->Value(1, 1).AsInt64(), 0);
    // A boolean column is stored even when declared with a method.
    auto hidden = owner.RunSql(L"SELECT hidden FROM pragma_table_xinfo('Flags') WHERE name='flag'");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Value(0, 0).AsInt64(), 0);
    // Creating it again leaves the existing table alone.
    owner.Kit()->Execute("INSERT INTO Flags (both) VALUES (1)");
    schema.CreateTable(*owner.Kit());
    EXPECT_EQ(owner.RunSql(L"SELECT count(*) FROM Flags")->Value(0, 0).AsInt64(), 1);
}

}  // namespace
