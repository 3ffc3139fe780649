// The DBF and CDX reader through the xBase calls, over tables written by the test's own writer:
// seeks and tag order (through interior nodes when a tag outgrows one leaf), null flags, code
// pages, file names in other letter case, and damaged files that fail to open.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/aaii/aaii_db_connect.h"
#include "engine/aaii/tests/aaii_test_support.h"
#include "engine/aaii/xbase/xbase.h"
#include "tests/support/aaii_database.h"

namespace {

using jov::test::DbfColumnDef;
using jov::test::DbfRow;

std::string Text(FIELD4* field) { return std::string(f4ptr(field), f4len(field)); }

// The column's values from the top of the selected tag to its end (at most `limit`).
std::vector<std::string> WalkFromTop(DATA4* data, const char* column, int limit) {
    std::vector<std::string> values;
    if (d4top(data) != 0) return values;
    for (int moved = 0; moved == 0 && !d4eof(data) && static_cast<int>(values.size()) < limit;
         moved = d4skip(data, 1))
        values.push_back(Text(d4field(data, column)));
    return values;
}

class XBaseReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = jov::test::FreshFolder("xbase");
        code4initLow(&context_);
        error4callback(&context_, [](CODE4*, short, long) {});
    }
    void TearDown() override { code4close(&context_); }

    DATA4* Open(const std::string& file) { return d4open(&context_, (folder_ / file).string().c_str()); }
    // The table with its index open and the tag selected; null when any of them fails.
    DATA4* OpenInTagOrder(const std::string& file, const char* tagName) {
        DATA4* data = Open(file + ".dbf");
        if (!data || !i4open(data, (folder_ / (file + ".cdx")).string().c_str())) return nullptr;
        TAG4* tag = d4tag(data, tagName);
        if (!tag) return nullptr;
        d4tagSelect(data, tag);
        return data;
    }

    std::filesystem::path folder_;
    CODE4 context_;
};

TEST_F(XBaseReaderTest, SeeksAndWalksInTagOrderAcrossManyLeaves) {
    // 1,500 tickers are far more than one 512-byte leaf holds, so the tag has interior nodes.
    std::vector<DbfRow> rows;
    for (int i = 1500; i >= 1; --i) rows.push_back({"T" + std::to_string(i), std::to_string(i)});
    jov::test::WriteAaiiTable(folder_, "big", {{"TICKER", 'C', 8}, {"ID", 'C', 6}}, rows, "TICKER", "TICKER");

    DATA4* data = OpenInTagOrder("big", "ticker");
    ASSERT_NE(data, nullptr);
    FIELD4* id = d4field(data, "id");
    ASSERT_NE(id, nullptr);

    for (int wanted : {1, 2, 777, 1499, 1500}) {
        ASSERT_EQ(d4seek(data, ("T" + std::to_string(wanted)).c_str()), 0) << wanted;
        EXPECT_EQ(std::stoi(Text(id)), wanted);
    }
    EXPECT_NE(d4seek(data, "X"), 0);
    EXPECT_NE(d4seek(data, ""), 0) << "an empty key names no record";
    EXPECT_NE(d4seek(data, "T0"), 0);

    // Tag order is byte order of the keys: T1, T10, T100, T1000, T1001...
    const std::vector<std::string> walked = WalkFromTop(data, "TICKER", 2000);
    EXPECT_EQ(walked.size(), 1500u);
    EXPECT_TRUE(std::adjacent_find(walked.begin(), walked.end(), std::greater_equal<>()) == walked.end());
    ASSERT_EQ(d4top(data), 0);
    EXPECT_EQ(d4skip(data, 2), 0);
    EXPECT_EQ(Text(d4field(data, "TICKER")), "T100    ");
    EXPECT_NE(d4skip(data, 1500), 0);
}

TEST_F(XBaseReaderTest, ADescendingTagSeeksAndWalksFromItsHighestKey) {
    // 600 tickers: the tag has several leaves under an interior node.
    jov::test::DbfWriter writer({{"TICKER", 'C', 8}, {"ID", 'C', 6}});
    for (int i = 1; i <= 600; ++i) writer.AddRecord({"T" + std::to_string(1000 + i), std::to_string(i)});
    writer.AddTag("TICKER", "TICKER", true);
    writer.Write(folder_ / "down");

    DATA4* data = OpenInTagOrder("down", "TICKER");
    ASSERT_NE(data, nullptr);
    FIELD4* id = d4field(data, "ID");
    for (int wanted : {1, 2, 300, 599, 600}) {
        ASSERT_EQ(d4seek(data, ("T" + std::to_string(1000 + wanted)).c_str()), 0) << wanted;
        EXPECT_EQ(std::stoi(Text(id)), wanted);
    }
    // Keys that share the sought beginning: the first of them in the tag's order.
    ASSERT_EQ(d4seek(data, "T15"), 0);
    EXPECT_EQ(std::stoi(Text(id)), 599);
    EXPECT_NE(d4seek(data, "T0"), 0);
    EXPECT_NE(d4seek(data, "U"), 0);

    const std::vector<std::string> walked = WalkFromTop(data, "TICKER", 700);
    ASSERT_EQ(walked.size(), 600u);
    EXPECT_EQ(walked.front(), "T1600   ");
    EXPECT_TRUE(std::adjacent_find(walked.begin(), walked.end(), std::less_equal<>()) == walked.end());
}

TEST_F(XBaseReaderTest, NullFlagsAndCodePageDecoding) {
    jov::test::DbfWriter writer({{"NAME", 'C', 12}, {"VALUE", 'C', 6, 0, true}, {"AMOUNT", 'N', 8, 2}}, 0x03);
    writer.AddRecord({std::string("Caf\xE9 \x80"), std::nullopt, std::string("12.50")});
    writer.AddRecord({std::string("Plain"), std::string("7"), std::string("-3")});
    writer.Write(folder_ / "coded");

    DATA4* data = Open("coded.dbf");
    ASSERT_NE(data, nullptr);
    FIELD4* name = d4field(data, "NAME");
    FIELD4* value = d4field(data, "VALUE");
    ASSERT_EQ(d4top(data), 0);
    EXPECT_EQ(GetTrimmedFieldText(name), CString(L"Caf\u00E9 \u20AC"));
    EXPECT_EQ(f4null(value), 1);
    EXPECT_DOUBLE_EQ(f4double(d4field(data, "AMOUNT")), 12.5);
    ASSERT_EQ(d4skip(data, 1), 0);
    EXPECT_EQ(f4null(value), 0);
    EXPECT_EQ(GetTrimmedFieldText(value), CString(L"7"));
    EXPECT_DOUBLE_EQ(f4double(d4field(data, "AMOUNT")), -3);
    EXPECT_EQ(d4field(data, "MISSING"), nullptr);

    // The same byte names other letters in the DOS code pages that the header may mark.
    struct Marked {
        std::uint8_t driver;
        const wchar_t* text;
    };
    for (const Marked& marked :
         {Marked{0x01, L"Caf\u00E9"}, Marked{0x02, L"Caf\u00E9"}, Marked{0x57, L"Caf\u201A"}}) {
        jov::test::DbfWriter dos({{"NAME", 'C', 8}}, marked.driver);
        dos.AddRecord({std::string("Caf\x82")});
        dos.Write(folder_ / "dos");
        DATA4* table = Open("dos.dbf");
        ASSERT_NE(table, nullptr);
        d4top(table);
        EXPECT_EQ(GetTrimmedFieldText(d4field(table, "NAME")), CString(marked.text)) << int(marked.driver);
        d4close(table);
    }
}

TEST_F(XBaseReaderTest, FileNamesMatchWithoutRegardToLetterCase) {
    jov::test::WriteAaiiTable(folder_, "STATIC/SI_CI", {{"TICKER", 'C', 8}}, {{"AAPL"}}, "TICKER", "TICKER");
    DATA4* data = Open("Static/si_ci.dbf");
    ASSERT_NE(data, nullptr);
    EXPECT_NE(i4open(data, (folder_ / "Static/si_ci.cdx").string().c_str()), nullptr);
    EXPECT_EQ(Open("Static/si_cx.dbf"), nullptr);
    EXPECT_NE(context_.errorCode, 0);
}

TEST_F(XBaseReaderTest, DamagedFilesFailTheirOpenWithoutReadingPastTheirEnd) {
    std::vector<DbfRow> rows;
    for (int i = 0; i < 50; ++i) rows.push_back({"K" + std::to_string(i)});
    jov::test::WriteAaiiTable(folder_, "good", {{"KEY", 'C', 6}}, rows, "KEY", "KEY");
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto save = [](const std::filesystem::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    };
    const std::string dbf = bytes(folder_ / "good.dbf");
    const std::string cdx = bytes(folder_ / "good.cdx");

    struct Damage {
        const char* what;
        std::string dbf;
    };
    std::string hugeCount = dbf;
    hugeCount[4] = '\x7F', hugeCount[7] = '\x7F';
    std::string badRecordLength = dbf;
    badRecordLength[10] = 99;
    std::string noTerminator = dbf;
    noTerminator[64] = 'X';  // the descriptor terminator of a one-column table
    for (const Damage& damage :
         {Damage{"cut in the records", dbf.substr(0, dbf.size() / 2)},
          Damage{"header only", dbf.substr(0, 20)}, Damage{"record count beyond the file", hugeCount},
          Damage{"record length that disagrees with the columns", badRecordLength},
          Damage{"column list without its end", noTerminator}}) {
        save(folder_ / "bad.dbf", damage.dbf);
        context_.errorCode = 0;
        EXPECT_EQ(Open("bad.dbf"), nullptr) << damage.what;
        EXPECT_NE(context_.errorCode, 0) << damage.what;
    }

    save(folder_ / "bad.dbf", dbf);
    DATA4* data = Open("bad.dbf");
    ASSERT_NE(data, nullptr);
    // An index cut short fails its open; one whose tag points outside the file has no tag.
    save(folder_ / "bad.cdx", cdx.substr(0, 700));
    EXPECT_EQ(i4open(data, (folder_ / "bad.cdx").string().c_str()), nullptr);
    std::string badRoot = cdx;
    const std::size_t tagHeader = 1536;
    badRoot[tagHeader + 3] = '\x7F';
    save(folder_ / "bad.cdx", badRoot);
    ASSERT_NE(i4open(data, (folder_ / "bad.cdx").string().c_str()), nullptr);
    EXPECT_EQ(d4tag(data, "KEY"), nullptr);
    // A leaf that claims more keys than it can hold.
    std::string badLeaf = cdx;
    badLeaf[tagHeader + 1024 + 2] = '\xFF';
    save(folder_ / "bad.cdx", badLeaf);
    ASSERT_NE(i4open(data, (folder_ / "bad.cdx").string().c_str()), nullptr);
    EXPECT_EQ(d4tag(data, "KEY"), nullptr);
}

}  // namespace
