// The quote record's updates from the own data service's rows: which fields each row writes,
// and under which conditions.

#include <gtest/gtest.h>

#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_stats.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/market_time.h"

namespace {

std::wstring Line(int columns, std::initializer_list<std::pair<int, const wchar_t*>> values) {
    std::vector<std::wstring> cells(static_cast<size_t>(columns));
    for (const auto& [index, text] : values) cells[static_cast<size_t>(index)] = text;
    std::wstring line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? L"\t" : L"") + cells[i];
    return line + L"\n";
}

class OwnDataQuoteUpdate : public ::testing::Test {
  protected:
    OwnDataQuoteUpdate() {
        record.SetSymbol(L"AAPL");
        jov::test::CMemoryRequest request(L"AAPL", 17, {100});
        record.FillRequest(request);  // a worksheet asked: changes are reported
    }
    CQuote2 record{nullptr, 17};
};

TEST_F(OwnDataQuoteUpdate, NullRowsChangeNothing) {
    EXPECT_FALSE(record.UpdateFromServiceQuote(nullptr));
    EXPECT_FALSE(record.UpdateFromServiceStats(nullptr));
    EXPECT_FALSE(record.UpdateFromServiceInfo(nullptr));
    EXPECT_FALSE(record.HasSeenFirstUpdate());
}

TEST_F(OwnDataQuoteUpdate, QuoteRowWritesTheChosenPriceAndConvertedTimes) {
    // latestUpdate 2024-01-03 16:00 UTC; IEX trade a second later with its size.
    CRawQuoteJOV2Quote row(Line(50, {{0, L"AAPL"},
                                     {6, L"191"},
                                     {7, L"188"},
                                     {8, L"189.5"},
                                     {11, L"1704297600000"},
                                     {12, L"1000"},
                                     {13, L"189.75"},
                                     {14, L"300"},
                                     {15, L"1704297601000"},
                                     {27, L"800"},
                                     {28, L"189.7"},
                                     {30, L"189.8"},
                                     {26, L"5000"}}),
                           2, 47);
    EXPECT_TRUE(record.UpdateFromServiceQuote(&row));
    EXPECT_DOUBLE_EQ(record.GetValue(100), 189.75);
    EXPECT_DOUBLE_EQ(record.GetValue(121), 300);
    EXPECT_NEAR(record.GetValue(106),
                jov::options::ConvertUtcToMarketTime(1704297601000.0 / 86400000 + 25569), 1e-9);
    EXPECT_DOUBLE_EQ(record.GetValue(148), 25);  // (1000 - 800) / 800 x 100
    EXPECT_NEAR(record.GetValue(140), 0.1, 1e-9);
    EXPECT_NEAR(record.GetValue(312), 189.75, 1e-9);
    EXPECT_DOUBLE_EQ(record.GetValue(138), 3);
    EXPECT_EQ(record.GetValue(327), 0);  // the line stopped before Volume: IEX volume not taken

    // A chosen price of 0 leaves the price but writes the size.
    CRawQuoteJOV2Quote zero(Line(50, {{0, L"AAPL"}, {47, L"1"}, {26, L"5000"}, {49, L"USD"}}), 2, 0);
    record.UpdateFromServiceQuote(&zero);
    EXPECT_DOUBLE_EQ(record.GetValue(100), 189.75);
    EXPECT_DOUBLE_EQ(record.GetValue(121), 0);
    EXPECT_DOUBLE_EQ(record.GetValue(327), 5000);
    EXPECT_EQ(record.GetText(187), CString(L"USD"));
}

TEST_F(OwnDataQuoteUpdate, StatisticsKeepTheQuotesMarketCapAndCompanyNamesWin) {
    CRawQuoteJOV2Quote quote(Line(50, {{0, L"AAPL"}, {32, L"2950"}}), 2, 0);
    record.UpdateFromServiceQuote(&quote);
    CRawQuoteJOV2Stats stats(Line(34, {{0, L"AAPL"},
                                       {1, L"Apple Stats"},
                                       {2, L"1000"},
                                       {3, L"1.3"},
                                       {18, L"2024-02-09"},
                                       {31, L"199.6"}}),
                             0);
    EXPECT_TRUE(record.UpdateFromServiceStats(&stats));
    EXPECT_DOUBLE_EQ(record.GetValue(228), 2950);
    EXPECT_DOUBLE_EQ(record.GetValue(174), 1.3);
    EXPECT_DOUBLE_EQ(record.GetValue(170), 45331);  // 9 February 2024
    EXPECT_DOUBLE_EQ(record.GetValue(111), 199.6);
    EXPECT_EQ(record.GetText(112), CString(L"Apple Stats"));
    CRawQuoteJOV2CompanyInfo info(
        L"AAPL\tApple Inc.\tNASDAQ\tHardware\tapple.com\td\tTim Cook\tApple Inc\tcs\tTech\t"
        L"164,000\ttags\t3571\tOne Apple Park Way\t\tCA\tCupertino\t95014\tUS\t408\n",
        0);
    EXPECT_TRUE(record.UpdateFromServiceInfo(&info));
    EXPECT_EQ(record.GetText(112), CString(L"Apple Inc"));
    EXPECT_EQ(record.GetText(166), CString(L"Common Stock"));
    EXPECT_DOUBLE_EQ(record.GetValue(303), 164000);
    EXPECT_EQ(record.GetText(334), CString(L"Cupertino"));
    EXPECT_FALSE(record.UpdateFromServiceInfo(&info));  // nothing new
}

}  // namespace
