// The package containers: line splitting, update lines, the dispatch of every file type and
// the sorted market arrays.

#include <gtest/gtest.h>

#include "engine/providers/jov2/jov2iex2_data.h"
#include "engine/providers/jov2/jov2iex2_data_market.h"
#include "engine/providers/jov2/package_archive.h"
#include "engine/providers/jov2/raw_quote_jov2_10kq.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_ohlcv.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_target.h"
#include "tests/support/package_zip.h"

namespace {

const CRawQuoteJOV2OHLCV& Bar(const Cjov2iex2Data& package, int list, size_t index) {
    return static_cast<const CRawQuoteJOV2OHLCV&>(*package.List(list)[index]);
}

TEST(OwnDataPackage, UpdateLineLimitsEveryRowAndTheLastLineNeedsItsLineFeed) {
    Cjov2iex2Data package;
    EXPECT_FALSE(package.AddFile(3, L""));
    // Fields:3 — every row of the file reads three columns; the unterminated line is lost.
    EXPECT_TRUE(package.AddFile(3,
                                L"Date\tOpen\tClose\tHigh\nUpdate:20240102-01,Fields:3\n2024-01-02\t1\t2\t3\n"
                                L"2024-01-03\t4\t5\t6\n2024-01-04\t7\t8\t9"));
    ASSERT_EQ(package.List(1).size(), 2u);
    EXPECT_TRUE(Bar(package, 1, 0).Close.present);
    EXPECT_FALSE(Bar(package, 1, 0).High.present);
    // Fields:12 passes 12 (Extra1 read, Extra2 not); a single digit is the limit too.
    package.AddFile(4, L"h\nUpdate:20240102-01,Fields:12\n" +
                           std::wstring(L"2024-01-02\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\n"));
    EXPECT_TRUE(Bar(package, 2, 0).Extra1.present);
    EXPECT_FALSE(Bar(package, 2, 0).Extra2.present);
    Cjov2iex2Data single;
    single.AddFile(3, L"h\nUpdate:20240102-01,Fields:2\n2024-01-02\t1\t2\n");
    EXPECT_FALSE(Bar(single, 1, 0).Close.present);
    // Line 1 that is no update line is a row read with the class's own count.
    Cjov2iex2Data plain;
    plain.AddFile(3, L"h\n2024-01-02\t1\t2\t3\n\nUpdate:x,Fields:2\n");
    ASSERT_EQ(plain.List(1).size(), 3u);
    EXPECT_TRUE(Bar(plain, 1, 0).High.present);
    // A text whose first character is a line feed files nothing.
    Cjov2iex2Data none;
    EXPECT_TRUE(none.AddFile(3, L"\n2024-01-02\t1\n"));
    EXPECT_TRUE(none.List(1).empty());
}

TEST(OwnDataPackage, SlotsKeepTheLastRowAndUpdateInfoTakesNewerVersions) {
    Cjov2iex2Data package;
    package.AddFile(74, CString(jov::test::ReadOwnDataFile("jovUpdateInfoV2.csv")).str());
    ASSERT_NE(package.UpdateInfo(), nullptr);
    EXPECT_EQ(package.UpdateInfo()->Entry(L"Symbol")->value, CString(L"AAPL"));
    package.AddFile(20,
                    L"h\nUpdate:20240105-03,Fields:7\nAAPL\t2024-01-01\t190\t250\t150\t40\tUSD\n"
                    L"AAPL\t2024-01-02\t195.5\t250\t150\t41\tUSD\n");
    const auto* target = static_cast<const CRawQuoteJOV2Target*>(package.GetSlot(Cjov2iex2Data::kTargetSlot));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->numberofAnalysts.value, 41);
    EXPECT_EQ(package.UpdateInfo()->Entry(L"TargetVer")->value, CString(L"20240105-03"));
    // Filing reports collect every line of their files, also of a second file.
    package.AddFile(13, L"Field\tPeriod0\nid\tq1\nRevenue\t5\n");
    package.AddFile(13, L"Field\tPeriod0\nAssets\t7\n");
    package.AddFile(14, L"Field\tPeriod0\tPeriod1\nid\tq1\tq2\n");
    const auto* tenK = static_cast<const CRawQuoteJOV210KQ*>(package.GetSlot(Cjov2iex2Data::k10KSlot));
    ASSERT_NE(tenK, nullptr);
    EXPECT_NE(tenK->Values(L"Assets"), nullptr);
    EXPECT_NE(tenK->Values(L"Field"), nullptr);
    EXPECT_EQ(static_cast<const CRawQuoteJOV210KQ*>(package.GetSlot(Cjov2iex2Data::k10QSlot))->PeriodCount(),
              2);
    // Unknown file types are dropped.
    package.AddFile(99, L"h\nx\ty\n");
    for (int list = 0; list < Cjov2iex2Data::kListCount; ++list)
        if (list != 1) {
            EXPECT_TRUE(package.List(list).empty());
        }
}

TEST(OwnDataMarket, LaterRowOfASymbolWinsAndArraysStaySorted) {
    Cjov2iex2DataMarket market;
    market.AddFile(65,
                   L"symbol\tcalculationPrice\nUpdate:20240102-01,Fields:50\nMSFT\tx\t1\n"
                   L"AAPL\tx\t2\nIBM\tx\t3\nAAPL\tx\t4\n");
    CSortedArrayEx& quotes = market.DataArray(Cjov2iex2DataMarket::kQuotes);
    ASSERT_EQ(quotes.GetSize(), 3);
    const wchar_t* order[] = {L"AAPL", L"IBM", L"MSFT"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<const CRawQuoteJOV2Quote*>(quotes.GetAt(i))->symbol.value, CString(order[i]));
    EXPECT_DOUBLE_EQ(static_cast<const CRawQuoteJOV2Quote*>(quotes.GetAt(0))->open.value, 4);
    // Reference lists go to their arrays; a currency pair is keyed by its codes.
    market.AddFile(42, L"Symbol\tName\nUSD:EUR\tUS Dollar to Euro\nEUR:USD\tEuro to US Dollar\n");
    EXPECT_EQ(market.ListArray(18).GetSize(), 2);
    EXPECT_EQ(*market.ListArray(18).GetAt(0)->SortKey(), CString(L"EUR:USD"));
    market.AddFile(27, L"h\nAAPL\tNAS\n");
    EXPECT_EQ(market.ListArray(5).GetSize(), 1);
    // Types 69 and 73 are no market files.
    market.AddFile(69, L"h\nAAPL\t1\n");
    market.AddFile(73, L"h\nAAPL\t1\n");
    for (int i = 0; i < Cjov2iex2DataMarket::kDataArrayCount; ++i)
        if (i != Cjov2iex2DataMarket::kQuotes) {
            EXPECT_EQ(market.DataArray(i).GetSize(), 0) << i;
        }
    // A taken array is empty.
    EXPECT_EQ(quotes.TakeAll().size(), 3u);
    EXPECT_EQ(quotes.GetSize(), 0);
}

TEST(OwnDataMarket, OrderedInsertReplacesAtTheMiddleProbe) {
    CSortedArrayEx rows;
    for (const wchar_t* symbol : {L"C", L"A", L"E", L"B", L"D", L"AB"})
        rows.OrderedInsert(
            std::make_unique<CRawQuoteJOV2CompanyInfo>((CString(symbol) + L"\tname\n").str(), 0));
    ASSERT_EQ(rows.GetSize(), 6);
    const wchar_t* sorted[] = {L"A", L"AB", L"B", L"C", L"D", L"E"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<const CRawQuoteJOV2CompanyInfo*>(rows.GetAt(i))->Symbol.value,
                  CString(sorted[i]));
    EXPECT_EQ(rows.OrderedInsert(std::make_unique<CRawQuoteJOV2CompanyInfo>(L"B\tnew\n", 0)), 2);
    EXPECT_EQ(rows.GetSize(), 6);
    EXPECT_EQ(static_cast<const CRawQuoteJOV2CompanyInfo*>(rows.GetAt(2))->companyName.value,
              CString(L"new"));
}

TEST(OwnDataArchive, ReadsMembersInOrderAndSkipsEmptyOnes) {
    const std::string zip =
        jov::test::BuildZipPackage({{"a.csv", "one\n"}, {"empty.csv", ""}, {"b.csv", "two\xc3\xa9\n"}});
    std::vector<std::pair<CString, CString>> seen;
    EXPECT_TRUE(
        ReadPackageMembers(zip, [&](const CString& n, const CString& c) { seen.emplace_back(n, c); }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, CString(L"a.csv"));
    EXPECT_EQ(seen[1].second, CString(L"two\u00e9\n"));
    EXPECT_FALSE(ReadPackageMembers("<html>error</html>", [](const CString&, const CString&) {}));
}

}  // namespace
