// What the files on disk hold once the encrypting file layer is in place: no SQLite header and
// no stored text in the database file or its WAL, and a file that opens only with its key.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/database/database.h"
#include "engine/database/database_key.h"
#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/tests/test_tables.h"
#include "tests/support/test_home.h"

namespace {

using jov::database::DatabaseFileState;
using jov::database::ProbeDatabaseFile;
using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EncryptedOpenTest : public ::testing::Test {
  protected:
    void TearDown() override { StartDatabaseKit(jov::database::kDefaultDatabaseKey); }
    const CString path_ = CString((jov::test::TestHome() / "h2_secret").string());
    const std::string file_ = (path_ + kDatabaseExtension).ToUtf8();
};

TEST_F(EncryptedOpenTest, NewFileAndItsWalHoldNoHeaderAndNoStoredText) {
    StartDatabaseKit(jov::database::kDefaultDatabaseKey);
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path_, 1);
    ASSERT_TRUE(owner.IsOpen());
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);
    // A symbol long enough that random cipher bytes never hold it by chance (a three-letter
    // text turns up in about one sealed file of a few megabytes in four).
    ASSERT_TRUE(AddBar(bars, L"IBM.STORED.SYMBOL", 1000001, 45000, 1.0));
    // While open the rows sit in the WAL; both files are checked.
    for (const std::string& file : {file_, file_ + "-wal"}) {
        const std::string bytes = Bytes(file);
        EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos) << file;
        EXPECT_EQ(bytes.find("IBM.STORED.SYMBOL"), std::string::npos) << file;
    }
    owner.Close();
    EXPECT_EQ(ProbeDatabaseFile(file_), DatabaseFileState::Encrypted);
    CVDBDatabase again;
    OpenLocalDatabase(&again, path_, 1);
    EXPECT_TRUE(again.IsOpen());
}

// A file enciphered with another key than the setting's is kept as it was, aside, and the
// source goes on with a new database; the report names both files and the reason.
TEST_F(EncryptedOpenTest, AnotherKeyKeepsTheFileAsideUnchangedAndOpensANewOne) {
    StartDatabaseKit(jov::database::kDefaultDatabaseKey);
    {
        CVDBDatabase owner;
        OpenLocalDatabase(&owner, path_, 1);
        ASSERT_TRUE(owner.IsOpen());
        EXPECT_TRUE(owner.OpenReport().IsEmpty());
    }
    const std::string before = Bytes(file_);
    StartDatabaseKit(L"not the key it was written with");
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, path_, 1);
    EXPECT_TRUE(owner.IsOpen());
    const std::string report = owner.OpenReport().ToUtf8();
    EXPECT_NE(report.find("Database " + file_ + " could not be opened"), std::string::npos) << report;
    EXPECT_NE(report.find("another key"), std::string::npos) << report;
    const size_t at = report.find("kept as ");
    ASSERT_NE(at, std::string::npos) << report;
    const std::string kept = report.substr(at + 8, report.find(';', at) - at - 8);
    EXPECT_EQ(kept.rfind(file_ + ".damaged-", 0), 0u) << kept;
    EXPECT_EQ(Bytes(kept), before) << "the kept file is the file as it was";
    owner.Close();
    StartDatabaseKit(jov::database::kDefaultDatabaseKey);
    EXPECT_EQ(ProbeDatabaseFile(kept), DatabaseFileState::Encrypted);
}

}  // namespace
