#include "engine/settings/data_files.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"
#include "tests/support/test_home.h"

namespace jov::options {
namespace {

namespace fs = std::filesystem;

CString Text(const fs::path& p) { return CString(p.wstring()); }
void Write(const fs::path& p, const std::string& content) { std::ofstream(p) << content; }
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Folder settings in a map, and every message box recorded.
class DataFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        settings_[folder_ids::kData] = Text(home_ / "data") + L"/";
        settings_[folder_ids::kPreviousData] = Text(home_ / "old") + L"/";
        settings_[folder_ids::kIntraday] = Text(home_ / "intra") + L"/";
        settings_[folder_ids::kPreviousIntraday] = Text(home_ / "intraold") + L"/";
        settings_[folder_ids::kStockwatch] = Text(home_ / "sw") + L"/";
        settings_[folder_ids::kEodhd] = Text(home_ / "eodhd");  // held without a separator
        fs::create_directories(home_ / "old");
        fs::create_directories(home_ / "intraold");
        jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes_.push_back(box);
            return IDOK;
        });
    }

    CDataFiles Files() {
        return CDataFiles([this](std::int32_t id) { return settings_[id]; });
    }

    fs::path home_;
    std::map<std::int32_t, CString> settings_;
    std::vector<jov::MessageBoxRequest> boxes_;
};

TEST_F(DataFilesTest, DataFolderFileIsMadeBelowItsPreparedFolders) {
    CFile file;
    int age = 7;
    ASSERT_TRUE(Files().OpenDataFolderFile(folder_ids::kEodhd, L"AAPL", L"AAPL.US.json", L"Fundamentals",
                                           file, kOpenWrite, age));
    EXPECT_EQ(age, -1);
    ASSERT_TRUE(file.Write("{}", 2));
    file.Close();
    EXPECT_EQ(Read(home_ / "eodhd" / "Fundamentals" / "AAPL" / "AAPL.US.json"), "{}");

    ASSERT_TRUE(Files().OpenDataFolderFile(folder_ids::kEodhd, L"AAPL", L"AAPL.US.json", L"Fundamentals",
                                           file, kOpenRead, age));
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 2u);
    file.Close();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DataFilesTest, ExistenceTestGivesTheAgeInWholeLocalDays) {
    fs::create_directories(home_ / "eodhd");
    Write(home_ / "eodhd" / "list.csv", "x");
    const auto written = jov::LastWriteTime(Text(home_ / "eodhd" / "list.csv").GetString());
    ASSERT_TRUE(written);
    CFile file;
    int age = 99;

    jov::Clock::SetFixed(*written);  // the same moment
    EXPECT_TRUE(
        Files().OpenDataFolderFile(folder_ids::kEodhd, L"", L"list.csv", L"", file, kOpenExists, age));
    EXPECT_EQ(age, 0);
    jov::Clock::SetFixed(*written + std::chrono::hours(24));
    EXPECT_TRUE(
        Files().OpenDataFolderFile(folder_ids::kEodhd, L"", L"list.csv", L"", file, kOpenExists, age));
    EXPECT_EQ(age, 1);
    EXPECT_FALSE(
        Files().OpenDataFolderFile(folder_ids::kEodhd, L"", L"missing.csv", L"", file, kOpenExists, age));
    EXPECT_EQ(age, -1);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(DataFilesTest, EngineDataFileLeftInThePreviousFolderMovesWhenRead) {
    Write(home_ / "old" / "config.jov", "cfg");
    CFile file;
    ASSERT_TRUE(Files().OpenEngineDataFile(L"config.jov", file, kOpenRead));
    EXPECT_EQ(CString(file.GetFilePath()), Text(home_ / "data") + L"/config.jov");
    file.Close();
    EXPECT_EQ(Read(home_ / "data" / "config.jov"), "cfg");
    EXPECT_FALSE(fs::exists(home_ / "old" / "config.jov"));
}

TEST_F(DataFilesTest, EngineDataFileMoveNeverOverwritesTheCurrentCopy) {
    fs::create_directories(home_ / "data");
    Write(home_ / "data" / "config.jov", "new");
    Write(home_ / "old" / "config.jov", "old");
    CFile file;
    ASSERT_TRUE(Files().OpenEngineDataFile(L"config.jov", file, kOpenRead));
    file.Close();
    EXPECT_EQ(Read(home_ / "data" / "config.jov"), "new");
    EXPECT_EQ(Read(home_ / "old" / "config.jov"), "old");
}

TEST_F(DataFilesTest, WritingAndDeletingRemoveThePreviousCopy) {
    Write(home_ / "old" / "config.jov", "old");
    CFile file;
    ASSERT_TRUE(Files().OpenEngineDataFile(L"config.jov", file, kOpenWrite));
    file.Close();
    EXPECT_TRUE(fs::exists(home_ / "data" / "config.jov"));
    EXPECT_FALSE(fs::exists(home_ / "old" / "config.jov"));

    Write(home_ / "old" / "idb01.jov", "x");
    Write(home_ / "data" / "idb01.jov", "y");
    EXPECT_FALSE(Files().OpenEngineDataFile(L"idb01.jov", file, kOpenDelete));
    EXPECT_FALSE(fs::exists(home_ / "data" / "idb01.jov"));
    EXPECT_FALSE(fs::exists(home_ / "old" / "idb01.jov"));
}

TEST_F(DataFilesTest, IntradayFilesUseTheIntradayFolderPair) {
    Write(home_ / "intraold" / "ticks.csv", "t");
    CFile file;
    ASSERT_TRUE(Files().OpenIntradayFile(L"ticks.csv", file, false));
    file.Close();
    EXPECT_TRUE(fs::exists(home_ / "intra" / "ticks.csv"));
    EXPECT_FALSE(fs::exists(home_ / "intraold" / "ticks.csv"));
    ASSERT_TRUE(Files().OpenIntradayFile(L"new.csv", file, true));
    file.Close();
    EXPECT_TRUE(fs::exists(home_ / "intra" / "new.csv"));
}

TEST_F(DataFilesTest, FileHeldWithoutSharingShowsAlreadyInUseOnce) {
    fs::create_directories(home_ / "eodhd");
    Write(home_ / "eodhd" / "held.csv", "x");
    CFile holder;
    ASSERT_TRUE(holder.Open(Text(home_ / "eodhd" / "held.csv").GetString(), CFile::modeRead));

    CFile file;
    int age = 0;
    EXPECT_FALSE(Files().OpenDataFolderFile(folder_ids::kEodhd, L"", L"held.csv", L"", file, kOpenRead, age));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, CString(L"JOV: held.csv  Already in Use, Cannot Open"));
    EXPECT_EQ(boxes_[0].type, MB_SYSTEMMODAL | MB_ICONERROR | MB_OK);
}

TEST_F(DataFilesTest, EngineDataFileReportsTheCauseOfTheSecondAttempt) {
    fs::create_directories(home_ / "data");
    Write(home_ / "data" / "config.jov", "x");
    CFile holder;
    ASSERT_TRUE(holder.Open(Text(home_ / "data" / "config.jov").GetString(), CFile::modeRead));
    CFile file;
    // The previous folder holds no copy: its "not found" decides, and that shows nothing.
    EXPECT_FALSE(Files().OpenEngineDataFile(L"config.jov", file, kOpenRead));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DataFilesTest, FullPathOpenNamesThePathInItsBox) {
    fs::create_directories(home_ / "afolder");
    const CString path = Text(home_ / "afolder");
    CFile file;
    EXPECT_FALSE(CDataFiles::OpenFileWithErrorBox(path, file, kOpenWrite));  // a folder: access denied
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"JOV: " + path + L"  An OS File Error Occured, Cannot Open");
    EXPECT_TRUE(CDataFiles::OpenFileWithErrorBox(path + L"/x.txt", file, kOpenWrite));
    file.Close();
    EXPECT_TRUE(CDataFiles::OpenFileWithErrorBox(path + L"/x.txt", file, kOpenExists));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(DataFilesTest, StockwatchFilesAreMadeInTheirSubFolder) {
    CFile file;
    ASSERT_TRUE(Files().OpenStockwatchFile(L"TSX", L"quotes.txt", file, kOpenWrite));
    file.Close();
    EXPECT_TRUE(fs::exists(home_ / "sw" / "TSX" / "quotes.txt"));
    EXPECT_TRUE(Files().OpenStockwatchFile(L"TSX", L"quotes.txt", file, kOpenExists));
    EXPECT_FALSE(Files().OpenStockwatchFile(L"TSX", L"other.txt", file, kOpenExists));
}

TEST_F(DataFilesTest, NamesThatWouldLeaveTheirFolderAreRefused) {
    CFile file;
    int age = 0;
    for (const wchar_t* name : {L"../escape.csv", L"a/b.csv", L"a\\b.csv", L"..", L""}) {
        EXPECT_FALSE(Files().OpenDataFolderFile(folder_ids::kEodhd, L"", name, L"", file, kOpenWrite, age))
            << name;
        EXPECT_FALSE(Files().OpenEngineDataFile(name, file, kOpenWrite)) << name;
        EXPECT_FALSE(Files().OpenStockwatchFile(L"", name, file, kOpenWrite)) << name;
    }
    for (const wchar_t* sub : {L"..", L"../x", L"x/../..", L"/tmp", L"\\x"})
        EXPECT_FALSE(
            Files().OpenDataFolderFile(folder_ids::kEodhd, sub, L"f.csv", L"", file, kOpenWrite, age))
            << sub;
    EXPECT_FALSE(fs::exists(home_ / "escape.csv"));
    EXPECT_TRUE(boxes_.empty());
    // Two dots inside a name are only a name.
    EXPECT_TRUE(
        Files().OpenDataFolderFile(folder_ids::kEodhd, L"", L"BRK..B.csv", L"", file, kOpenWrite, age));
}

TEST(FileOpenErrorText, TextsByCause) {
    EXPECT_EQ(FileOpenErrorText(CFileException::sharingViolation, L"config.jov"),
              CString(L"JOV: config.jov  Already in Use, Cannot Open"));
    for (int cause : {CFileException::badPath, CFileException::tooManyOpenFiles, CFileException::accessDenied,
                      CFileException::invalidFile, CFileException::removeCurrentDir,
                      CFileException::directoryFull, CFileException::badSeek, CFileException::hardIO,
                      CFileException::lockViolation, CFileException::diskFull, CFileException::endOfFile})
        EXPECT_EQ(FileOpenErrorText(cause, L"/d/x.csv"),
                  CString(L"JOV: /d/x.csv  An OS File Error Occured, Cannot Open"))
            << cause;
    for (int cause : {CFileException::none, CFileException::genericException, CFileException::fileNotFound})
        EXPECT_TRUE(FileOpenErrorText(cause, L"x").IsEmpty()) << cause;
}

}  // namespace
}  // namespace jov::options
