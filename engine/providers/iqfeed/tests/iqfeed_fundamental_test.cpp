// Reading IQFeed fundamental messages and applying them to the quote record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/providers/iqfeed/iqfeed_fundamental_message.h"
#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::IQFeedFundamentalLine;

const std::string kAppleLine = IQFeedFundamentalLine({{1, "AAPL"},
                                                      {3, "29.5"},
                                                      {4, "55000000"},
                                                      {5, "199.62"},
                                                      {6, "164.08"},
                                                      {12, "02/28/2025"},
                                                      {13, "2025-02-28"},
                                                      {17, "9"},
                                                      {18, "APPLE INC"},
                                                      {20, "61.2"},
                                                      {28, "0.50 06/15/2020"},
                                                      {29, ""},
                                                      {34, "1"},
                                                      {35, "5"},
                                                      {44, "150.5"}});

TEST(IQFeedFundamentalMessage, FieldsByPositionSplitsAndDates) {
    const std::string bytes = kAppleLine + "Q";
    int position = 0;
    CRawQuoteIQFeedFundamental f(bytes.data(), position, static_cast<int>(bytes.size()));
    ASSERT_FALSE(f.incomplete);
    EXPECT_EQ(static_cast<int>(kAppleLine.size()), position) << "on the next message's first byte";
    EXPECT_EQ(CString(L"AAPL"), f.symbol);
    EXPECT_EQ(CString(L"APPLE INC"), f.companyName);
    EXPECT_DOUBLE_EQ(29.5, f.priceEarnings);
    EXPECT_DOUBLE_EQ(164.08, f.low52Week);
    EXPECT_EQ(9, f.fiscalYearEnd);
    EXPECT_DOUBLE_EQ(61.2, f.institutionalPercent);
    EXPECT_DOUBLE_EQ(OleDateFromParts(2025, 2, 28, 0, 0, 0), f.dividendPayDate);
    EXPECT_DOUBLE_EQ(0, f.exDividendDate) << "2025-02-28 is not MM/DD/YYYY";
    EXPECT_DOUBLE_EQ(0.5, f.split1Ratio);
    EXPECT_DOUBLE_EQ(OleDateFromParts(2020, 6, 15, 0, 0, 0), f.split1Date);
    EXPECT_DOUBLE_EQ(0, f.split2Ratio);
    EXPECT_DOUBLE_EQ(0, f.split2Date);
    EXPECT_EQ(5, f.listedMarket);
    EXPECT_DOUBLE_EQ(150.5, f.strike);
}

TEST(IQFeedFundamentalMessage, SplitTextsWithoutADate) {
    const wchar_t* texts[] = {L"", L"0.50", L"06/15/2020", L"0.50 2020-06-15", L"x6/15/2020"};
    for (const wchar_t* text : texts) {
        double ratio = 1, date = 1;
        ReadIQFeedSplit(text, ratio, date);
        EXPECT_EQ(0, ratio) << CString(text).GetString();
        EXPECT_EQ(0, date);
    }
}

TEST(IQFeedFundamentalMessage, IncompleteUntilAByteFollowsTheLine) {
    const std::string cutInField20 = kAppleLine.substr(0, kAppleLine.find("61.2") + 2);
    const std::string lastByteIsLineFeed = kAppleLine;
    for (const std::string& bytes : {cutInField20, lastByteIsLineFeed}) {
        const std::string received = "xx" + bytes;
        int position = 2;
        CRawQuoteIQFeedFundamental f(received.data(), position, static_cast<int>(received.size()));
        EXPECT_TRUE(f.incomplete);
        EXPECT_EQ(2, position) << "back on the F";
    }
}

TEST(IQFeedFundamentalMessage, AnyLineFeedEndsTheMessage) {
    // A line ended at position 30 is taken alone; the next line parses on its own.
    const std::string shortLine = "F,MSFT,,31.5" + std::string(26, ',') + "\n";
    const std::string bytes = shortLine + kAppleLine + "Q";
    int position = 0;
    CRawQuoteIQFeedFundamental first(bytes.data(), position, static_cast<int>(bytes.size()));
    ASSERT_FALSE(first.incomplete);
    EXPECT_EQ(CString(L"MSFT"), first.symbol);
    EXPECT_DOUBLE_EQ(31.5, first.priceEarnings);
    EXPECT_TRUE(first.companyName.IsEmpty());
    EXPECT_EQ(0, first.listedMarket) << "unreached fields keep their start values";
    EXPECT_EQ(static_cast<int>(shortLine.size()), position);
    CRawQuoteIQFeedFundamental second(bytes.data(), position, static_cast<int>(bytes.size()));
    ASSERT_FALSE(second.incomplete);
    EXPECT_EQ(CString(L"AAPL"), second.symbol);
    EXPECT_EQ(CString(L"APPLE INC"), second.companyName);

    // Bytes after position 58 up to the line feed are ignored.
    const std::string longLine = kAppleLine.substr(0, kAppleLine.size() - 1) + ",1,2,3\nQ";
    position = 0;
    CRawQuoteIQFeedFundamental extra(longLine.data(), position, static_cast<int>(longLine.size()));
    ASSERT_FALSE(extra.incomplete);
    EXPECT_DOUBLE_EQ(150.5, extra.strike);
    EXPECT_EQ(static_cast<int>(longLine.size()) - 1, position);
}

TEST(IQFeedFundamentalUpdate, WritesFieldsAndNamesFromTheLookupTables) {
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record(nullptr, 7);
    record.SetSymbol(L"AAPL");
    jov::test::CMemoryRequest request(L"AAPL", 7, {100});
    record.FillRequest(request);
    record.SetStatus(kQuoteStatusNotFound);
    std::vector<CString> markets(200);
    markets[5] = L"NYSE";
    // The lookup session's table holds every security type the client lists.
    std::vector<CString> types(42);
    types[1] = L"EQUITY";
    types[40] = L"ICSPREAD";
    GetIQFeedLookupTables().SetListedMarkets(markets);
    GetIQFeedLookupTables().SetSecurityTypes(types);

    const std::string bytes = kAppleLine + "Q";
    int position = 0;
    EXPECT_TRUE(record.UpdateFromIQFeedFundamental(
        CRawQuoteIQFeedFundamental(bytes.data(), position, static_cast<int>(bytes.size()))));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus()) << "a fundamental message releases a blocked record";
    EXPECT_EQ(CString(L"APPLE INC"), record.GetText(112));
    EXPECT_EQ(CString(L"NYSE"), record.GetText(113));
    EXPECT_EQ(CString(L"EQUITY"), record.GetText(166));
    EXPECT_DOUBLE_EQ(29.5, record.GetValue(124));
    EXPECT_DOUBLE_EQ(0.5, record.GetValue(178));
    EXPECT_DOUBLE_EQ(OleDateFromParts(2020, 6, 15, 0, 0, 0), record.GetValue(179));
    EXPECT_DOUBLE_EQ(150.5, record.GetValue(141));

    // The Apple line with one part of it replaced.
    const auto applyChanged = [&](const std::string& part, const std::string& replacement) {
        std::string line = kAppleLine;
        line.replace(line.find(part), part.size(), replacement);
        line += "Q";
        int at = 0;
        record.UpdateFromIQFeedFundamental(
            CRawQuoteIQFeedFundamental(line.data(), at, static_cast<int>(line.size())));
    };
    // Market 250 lies outside the table: the exchange text stays.
    applyChanged(",5,,", ",250,,");
    EXPECT_EQ(CString(L"NYSE"), record.GetText(113));
    // Every id of the table names its type, the last ones too.
    applyChanged(",1,5,", ",40,5,");
    EXPECT_EQ(CString(L"ICSPREAD"), record.GetText(166));
    GetIQFeedLookupTables().Clear();
}

}  // namespace
