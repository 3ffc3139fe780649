#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/net/cache_file_support.h"
#include "engine/net/csv_cache_file.h"
#include "engine/net/csv_table.h"
#include "engine/net/data_request_kind.h"
#include "engine/net/net_settings.h"
#include "engine/net/read_write_file_helper.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/message_box.h"
#include "tests/support/test_home.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFmpFolderOption = 314;
constexpr std::int32_t kEodhdFolderOption = 289;

// The settings store as the cache files see it: data-folder texts by option id.
class FolderSettings : public jov::net::INetOptionReader {
  public:
    std::map<std::int32_t, CString> texts;
    CString GetStringOption(std::int32_t id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? CString() : it->second;
    }
    std::int32_t GetLongOption(std::int32_t) const override { return 0; }
};

class CacheFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = jov::test::TestHome() / "cache";
        fs::create_directories(root);
        jov::net::SetNetOptionReader(&settings);
    }
    void TearDown() override { jov::net::SetNetOptionReader(nullptr); }
    void SetFolder(std::int32_t id, const std::string& folder) { settings.texts[id] = CString(folder); }
    static std::string ReadBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    FolderSettings settings;
    fs::path root;
};

const CDataRequestKind kFundamentals(CDataRequestKind::kSourceEodhd, L"EODHD_Fund_%s.json", L"Fundamentals");
const CDataRequestKind kFmpSymbols(CDataRequestKind::kSourceFmp, L"FMP_Symbols.csv", L"");
const CDataRequestKind kFmpHistory(CDataRequestKind::kSourceFmp, L"FMP_Hist_%s.csv", L"HistoricD");

TEST(DataRequestKind, FileNamesAndExchangeFolders) {
    EXPECT_EQ(kFundamentals.FileName(L"BRK/B.US"), CString(L"EODHD_Fund_BRK~B.US.json"));
    EXPECT_EQ(kFundamentals.FileName(L""), CString(L"EODHD_Fund_%s.json"));
    EXPECT_EQ(kFmpHistory.FileName(L"100%s"), CString(L"FMP_Hist_100%s.csv"));  // a symbol is not a format
    struct Case {
        const CDataRequestKind* kind;
        const wchar_t* symbol;
        const wchar_t* folder;
    };
    for (Case c : {Case{&kFundamentals, L"AAPL.US", L"US"}, Case{&kFundamentals, L"BMW.XETRA.DE", L"DE"},
                   Case{&kFundamentals, L"AAPL", L""}, Case{&kFundamentals, L".US", L""},
                   Case{&kFundamentals, L"", L""}, Case{&kFmpHistory, L"AAPL.US", L""},
                   // A suffix that is no exchange code names no folder.
                   Case{&kFundamentals, L"X./etc", L""}, Case{&kFundamentals, L"X...", L""},
                   Case{&kFundamentals, L"A.U S", L""}, Case{&kFundamentals, L"BRK/B.US", L"US"}})
        EXPECT_EQ(c.kind->ExchangeFolder(c.symbol), CString(c.folder)) << CString(c.symbol).ToUtf8();
}

TEST_F(CacheFileTest, FilesLieBelowTheDataFolderExchangeAndKindFolders) {
    SetFolder(kEodhdFolderOption, (root / "eodhd").string() + "///");
    SetFolder(kFmpFolderOption, (root / "fmp").string());
    CReadWriteFileHelper eodhd(1031, kEodhdFolderOption), fmp(1037, kFmpFolderOption);

    eodhd.WriteFile(kFundamentals, L"AAPL.US", L"AAPL.US", "{\"a\":1}");
    eodhd.WriteFile(kFundamentals, L"ACME", L"ACME", "{}");
    fmp.WriteFile(kFmpSymbols, L"", L"", "symbol\n");
    EXPECT_TRUE(fs::is_regular_file(root / "eodhd" / "US" / "Fundamentals" / "EODHD_Fund_AAPL.US.json"));
    EXPECT_TRUE(fs::is_regular_file(root / "eodhd" / "Fundamentals" / "EODHD_Fund_ACME.json"));
    EXPECT_TRUE(fs::is_regular_file(root / "fmp" / "FMP_Symbols.csv"));

    // Several trailing separators give the same file as none.
    SetFolder(kEodhdFolderOption, (root / "eodhd").string());
    std::int32_t age = -5;
    EXPECT_TRUE(eodhd.GetFileAge(kFundamentals, L"AAPL.US", L"AAPL.US", age));
    EXPECT_EQ(age, 0);
}

TEST_F(CacheFileTest, ContentIsWrittenAsTextWithCrLf) {
    SetFolder(kFmpFolderOption, root.string());
    CReadWriteFileHelper fmp(1037, kFmpFolderOption);
    fmp.WriteFile(kFmpHistory, L"MSFT", L"", "date,close\n2024-01-02,370.87\n\xe2\x82\xac\n");
    EXPECT_EQ(ReadBytes(root / "HistoricD" / "FMP_Hist_MSFT.csv"),
              "date,close\r\n2024-01-02,370.87\r\n\xe2\x82\xac\r\n");
    // Rewriting truncates.
    fmp.WriteFileText(kFmpHistory, L"MSFT", L"", CString(std::wstring(L"x") + wchar_t(0xD800)));
    EXPECT_EQ(ReadBytes(root / "HistoricD" / "FMP_Hist_MSFT.csv"), "x#");
}

TEST_F(CacheFileTest, AgeCountsLocalCalendarDays) {
    SetFolder(kFmpFolderOption, root.string());
    CReadWriteFileHelper fmp(1037, kFmpFolderOption);
    std::int32_t age = 7;
    EXPECT_FALSE(fmp.GetFileAge(kFmpHistory, L"IBM", L"", age));
    EXPECT_EQ(age, -1);

    fmp.WriteFile(kFmpHistory, L"IBM", L"", "x");
    const fs::path file = root / "HistoricD" / "FMP_Hist_IBM.csv";
    // Local midnight of a January day (no daylight-saving change near it), as a UTC instant.
    using namespace std::chrono;
    const system_clock::time_point noon = sys_days(2024y / January / 15) + 12h;
    const auto local = jov::ToLocalTime(noon);
    const system_clock::time_point midnight = noon - (local - floor<days>(local));
    jov::Clock::SetFixed(midnight + 60s);  // a minute after midnight
    struct Case {
        system_clock::time_point writtenAt;
        std::int32_t age;
    };
    // Yesterday 23:59 is a day old a minute after midnight; today's first second is not.
    for (Case c : {Case{midnight - 60s, 1}, Case{midnight + 1s, 0}, Case{midnight - 60s - 48h, 3}}) {
        fs::last_write_time(file, file_clock::from_sys(c.writtenAt));
        ASSERT_TRUE(fmp.GetFileAge(kFmpHistory, L"IBM", L"", age));
        EXPECT_EQ(age, c.age);
    }
}

TEST_F(CacheFileTest, UnopenableFileWritesNothingAndShowsTheFailure) {
    std::vector<jov::MessageBoxRequest> boxes;
    jov::SetMessageBoxHandler([&](const jov::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    SetFolder(kFmpFolderOption, root.string());
    // A folder stands where the file should be.
    fs::create_directories(root / "HistoricD" / "FMP_Hist_F.csv");
    CReadWriteFileHelper fmp(1037, kFmpFolderOption);
    fmp.WriteFile(kFmpHistory, L"F", L"", "data");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString("JOV: " + (root / "HistoricD" / "FMP_Hist_F.csv").string() +
                                     "  An OS File Error Occured, Cannot Open"));
    EXPECT_TRUE(fs::is_empty(root / "HistoricD" / "FMP_Hist_F.csv"));
    EXPECT_TRUE(boxes[0].type & MB_SYSTEMMODAL);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);

    EXPECT_EQ(jov::net::CacheFileOpenFailureText(L"/x/F.csv", CFileException::sharingViolation),
              CString(L"JOV: /x/F.csv  Already in Use, Cannot Open"));
    for (int quiet : {CFileException::none, CFileException::genericException, CFileException::fileNotFound})
        EXPECT_TRUE(jov::net::CacheFileOpenFailureText(L"/x/F.csv", quiet).IsEmpty());
}

TEST(CsvTable, ReadsQuotedFieldsLineBreaksAndSkipsEmptyLines) {
    CCsvTable table;
    table.LoadText(
        "\xEF\xBB\xBFsymbol,name,price\r\n"
        "AAPL,\"Apple, Inc.\",189.5\r\n"
        "\r\n"
        "\"Q\"\"T\",\"two\nlines\",\r\n"
        "LAST,\xc3\xa9\n",
        true);
    EXPECT_EQ(table.GetNumRows(), 3);
    EXPECT_EQ(table.GetNumColumns(), 3);
    EXPECT_EQ(table.GetColumnName(0), CString(L"symbol"));
    EXPECT_EQ(table.GetColumnIndex(L"price"), 2);
    EXPECT_EQ(table.GetColumnIndex(L"nope"), -1);
    EXPECT_EQ(table.GetCell(0, 1), CString(L"Apple, Inc."));
    EXPECT_EQ(table.GetCell(1, 0), CString(L"Q\"T"));
    EXPECT_EQ(table.GetCell(1, 1), CString(L"two\nlines"));
    EXPECT_EQ(table.GetCell(1, 2), CString(L""));
    EXPECT_EQ(table.GetCell(2, 1), CString(L"\u00e9"));
    EXPECT_EQ(table.GetCell(2, 2), CString(L""));  // short row
    EXPECT_EQ(table.GetCell(9, 0), CString(L""));
    EXPECT_EQ(table.GetCell(0, -1), CString(L""));

    table.LoadText("1,2\n3,4,5\n", false);
    EXPECT_EQ(table.GetNumRows(), 2);
    EXPECT_EQ(table.GetNumColumns(), 3);
}

TEST_F(CacheFileTest, CsvCacheFileLoadsWhatWasCachedAndReadsTypedCells) {
    SetFolder(kFmpFolderOption, root.string());
    CCsvCacheFile cache(1037, kFmpFolderOption);
    EXPECT_FALSE(cache.LoadIfPresent(kFmpHistory, L"T", L""));

    CReadWriteFileHelper writer(1037, kFmpFolderOption);
    writer.WriteFile(kFmpHistory, L"T", L"",
                     "a,b,c,d,e,f\n"
                     "1.5,true,True,TRUE,FALSE,1\n"
                     ",abc,-2e3x,,\" true\",0\n");
    ASSERT_TRUE(cache.LoadIfPresent(kFmpHistory, L"T", L""));
    EXPECT_EQ(cache.m_csv.GetNumRows(), 2);
    EXPECT_EQ(cache.m_csv.GetNumColumns(), 6);
    EXPECT_DOUBLE_EQ(cache.GetCellDouble(0, 0), 1.5);
    EXPECT_DOUBLE_EQ(cache.GetCellDouble(1, 0), 0.0);      // empty cell
    EXPECT_DOUBLE_EQ(cache.GetCellDouble(1, 1), 0.0);      // not a number
    EXPECT_DOUBLE_EQ(cache.GetCellDouble(1, 2), -2000.0);  // leading number
    struct Case {
        int row, column;
        bool value;
    };
    for (Case c : {Case{0, 1, true}, Case{0, 2, true}, Case{0, 3, true}, Case{0, 4, false}, Case{0, 5, false},
                   Case{1, 3, false}, Case{1, 4, false}})
        EXPECT_EQ(cache.GetCellBool(c.row, c.column), c.value) << c.row << "," << c.column;
    EXPECT_EQ(cache.m_strCell, CString(L" true"));
}

}  // namespace
