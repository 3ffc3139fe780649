#include "engine/settings/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "tests/support/test_home.h"

namespace jov::options {
namespace {

namespace fs = std::filesystem;

CString Text(const fs::path& p) { return CString(p.wstring()); }

void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(DataFolders, DefaultsFillOnlyEmptySettings) {
    std::map<std::int32_t, CString> settings = {{289, L"/elsewhere/eodhd"}};
    FillDefaultDataFolders(
        L"/data/Alice/jov/", [&](std::int32_t id) { return settings[id]; },
        [&](std::int32_t id, const CString& v) { settings[id] = v; });
    EXPECT_EQ(settings[22], CString(L"/data/Alice/jov/"));
    EXPECT_EQ(settings[23], CString(L"/data/Alice/jov/"));
    EXPECT_EQ(settings[56], CString(L"/data/Alice/jov/IntraDay/"));
    EXPECT_EQ(settings[314], CString(L"/data/Alice/jov/FMP/"));
    EXPECT_EQ(settings[131], CString(L"/data/Alice/jov/Downloads/"));
    EXPECT_EQ(settings[289], CString(L"/elsewhere/eodhd"));  // kept without a separator
}

TEST(DataFolders, DataRootKeepsItsCase) {
    const CString root = DataRoot();
    EXPECT_TRUE(EndsWithSeparator(root));
    EXPECT_EQ(root, WithFinalSeparator(Text(jov::test::TestHome() / "data")));
}

TEST(DataFolders, PrepareFolder) {
    const fs::path home = jov::test::TestHome();
    CString path = Text(home / "new") + L"///";
    EXPECT_TRUE(PrepareFolder(path));
    EXPECT_EQ(path, Text(home / "new") + L"/");
    EXPECT_TRUE(fs::is_directory(home / "new"));
    Touch(home / "file");
    CString file = Text(home / "file");
    EXPECT_FALSE(PrepareFolder(file));
    EXPECT_EQ(file, Text(home / "file"));
    EXPECT_FALSE(EnsureFolderExists(Text(home / "a" / "b" / "c")));  // only the last element is made
    EXPECT_TRUE(EnsureFolderExists(L""));
    // Several trailing separators count as one; the text given is not changed.
    const CString many = Text(home / "many") + L"\\\\";
    EXPECT_TRUE(EnsureFolderExists(many));
    EXPECT_TRUE(fs::is_directory(home / "many"));
    EXPECT_EQ(many, Text(home / "many") + L"\\\\");
}

TEST(DataFolders, DeleteDatabaseFilesByMask) {
    const fs::path data = jov::test::TestHome() / "d", previous = jov::test::TestHome() / "p";
    fs::create_directories(data / "sub");
    fs::create_directories(previous);
    for (const char* n : {"a.jov", "b.jvi", "q.jov2db1", "q.jov2db1.journal", "q.jov2db1.blb", "keep.txt"})
        Touch(data / n);
    Touch(data / "sub" / "q.jov2db1.journal");
    Touch(previous / "q.jov2db4");
    Touch(previous / "q.jov2db1.blb");
    for (const char* n : {"q.jov2db1-wal", "q.jov2db1-shm", "q.jov2db1-journal"}) {
        Touch(data / n);
        Touch(previous / n);
    }
    DeleteDatabaseFiles(WithFinalSeparator(Text(data)), WithFinalSeparator(Text(previous)));
    EXPECT_FALSE(fs::exists(data / "q.jov2db1.journal"));
    EXPECT_FALSE(fs::exists(data / "q.jov2db1.blb"));
    EXPECT_FALSE(fs::exists(data / "a.jov"));
    EXPECT_TRUE(fs::exists(data / "keep.txt"));
    EXPECT_TRUE(fs::exists(data / "sub" / "q.jov2db1.journal"));
    EXPECT_FALSE(fs::exists(previous / "q.jov2db4"));
    EXPECT_TRUE(fs::exists(previous / "q.jov2db1.blb"));  // the last three masks only in the data folder
    for (const char* n : {"q.jov2db1-wal", "q.jov2db1-shm", "q.jov2db1-journal"}) {
        EXPECT_FALSE(fs::exists(data / n)) << n;
        EXPECT_FALSE(fs::exists(previous / n)) << n;
    }
}

TEST(DataFolders, RemoveProviderFolderRefusesRootsAndHome) {
    const fs::path home = jov::test::TestHome() / "home" / "alice";
    fs::create_directories(home / "jov" / "EODHD");
    Touch(home / "jov" / "EODHD" / "x.csv");
    const char* old = std::getenv("HOME");
    const std::string saved = old ? old : "";
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(RemoveProviderFolder(L"/"));
    EXPECT_FALSE(RemoveProviderFolder(Text(home)));
    EXPECT_FALSE(RemoveProviderFolder(Text(home) + L"/"));
    EXPECT_FALSE(RemoveProviderFolder(Text(home.parent_path())));
    EXPECT_FALSE(RemoveProviderFolder(L"EODHD"));  // relative
    EXPECT_FALSE(RemoveProviderFolder(L""));
    EXPECT_FALSE(RemoveProviderFolder(DataRoot()));  // the system's own data folder
    EXPECT_TRUE(fs::exists(home / "jov" / "EODHD" / "x.csv"));
    EXPECT_TRUE(RemoveProviderFolder(Text(home / "jov" / "EODHD") + L"/"));
    EXPECT_FALSE(fs::exists(home / "jov" / "EODHD"));
    EXPECT_TRUE(RemoveProviderFolder(Text(home / "jov" / "missing")));
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(DataFolders, TidyFollowsTheSwitches) {
    const fs::path data = jov::test::TestHome() / "data2";
    for (const char* sub : {"IB/Intraday", "IQFEED/Intraday", "EODHD"}) fs::create_directories(data / sub);
    std::map<std::int32_t, std::int32_t> longs = {{333, 0}, {334, 1}, {338, 0}, {339, 1}};
    std::map<std::int32_t, CString> texts = {{22, WithFinalSeparator(Text(data))},
                                             {289, Text(data / "EODHD")}};
    TidyDataFolders(
        true, [&](std::int32_t id) { return longs[id]; }, [&](std::int32_t id) { return texts[id]; },
        [&](std::int32_t id, std::int32_t v) {
            longs[id] = v;
            return true;
        });
    EXPECT_FALSE(fs::exists(data / "EODHD"));
    EXPECT_FALSE(fs::exists(data / "IB" / "Intraday"));
    EXPECT_TRUE(fs::exists(data / "IQFEED" / "Intraday"));
    EXPECT_EQ(longs[334], 0);
}

// The engine makes the IQFeed folder from its default settings ("IQFeed"); the tidy switch names
// it "IQFEED". Folder names compare ignoring case, as on Windows, so the folder goes.
TEST(DataFolders, TidyFindsProviderFoldersWhateverTheirCase) {
    const fs::path data = jov::test::TestHome() / "data3";
    fs::create_directories(data);
    std::map<std::int32_t, CString> texts = {{22, WithFinalSeparator(Text(data))}};
    FillDefaultDataFolders(
        Text(data), [&](std::int32_t id) { return texts[id]; },
        [&](std::int32_t id, const CString& v) { texts[id] = v; });
    CString iqfeed = texts[folder_ids::kIqfeed];
    ASSERT_TRUE(EnsureFolderExists(iqfeed));
    fs::create_directories(data / "IQFeed" / "Intraday");
    ASSERT_TRUE(fs::exists(data / "IQFeed" / "Intraday"));
    std::map<std::int32_t, std::int32_t> longs = {{339, 0}};
    auto tidy = [&] {
        TidyDataFolders(
            false, [&](std::int32_t id) { return longs[id]; }, [&](std::int32_t id) { return texts[id]; },
            [&](std::int32_t id, std::int32_t v) {
                longs[id] = v;
                return true;
            });
    };
    tidy();
    EXPECT_FALSE(fs::exists(data / "IQFeed" / "Intraday")) << "the intraday switch off removes it";
    EXPECT_TRUE(fs::exists(data / "IQFeed"));
    longs = {{337, 1}, {339, 1}};
    tidy();
    EXPECT_FALSE(fs::exists(data / "IQFeed"));
}

TEST(DataFolders, FileNamesFromSymbolsStayInTheirFolder) {
    EXPECT_TRUE(IsSafeFileName(L"AAPL.US.json"));
    EXPECT_TRUE(IsSafeFileName(L"x..y"));
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    for (const wchar_t* sub : {L"", L"IB", L"IB\\Intraday\\", L"a..b/c"})
        EXPECT_TRUE(IsSafeSubFolder(sub)) << sub;
    for (const wchar_t* sub : {L"..", L"a/../..", L"/abs", L"\\abs", L"C:\\x", L"./x"})
        EXPECT_FALSE(IsSafeSubFolder(sub)) << sub;
}

TEST(DataFolders, SeparatorFollowsTheWayThePathIsWritten) {
    EXPECT_EQ(WithFinalSeparator(L"D:\\Data"), CString(L"D:\\Data\\"));
    EXPECT_EQ(WithFinalSeparator(L"/data/x"), CString(L"/data/x/"));
    EXPECT_EQ(WithFinalSeparator(L"/data/x\\"), CString(L"/data/x\\"));
    EXPECT_EQ(WithFinalSeparator(L""), CString(L""));
}

}  // namespace
}  // namespace jov::options
