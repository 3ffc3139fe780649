// The quote record's update from IQFeed level-1 messages, with the trade kinds and the session
// filters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_lines.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::IQFeedLine;

// Counts the ticks the record hands to its intraday array.
struct CountingIntradayStore {
    // Ticks are counted through a pointer into the store, not in the array itself, so the count
    // can still be read from the store whoever owns the array. No tick may arrive after the store
    // is destroyed.
    struct Array : IQuoteIntradayArray {
        int* ticks;
        explicit Array(int* count) : ticks(count) {}
        void AddTick(double, double, double, long, long, double, long, double, double, double, double, double,
                     double, double) override {
            ++*ticks;
        }
        void ResetSlotPositions() override {}
        void ClearTicks() override {}
        // Returning the row unchanged tells the caller that no rows were written.
        int ExportToRequest(CRequestArray&, int row) override { return row; }
        void LoadTickLog() override {}
        void WriteTickLog() override {}
        // Holds no entries that a window would read.
        void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override { reader({}); }
    };
    // The array factory captures this store, so the links must not stay installed longer than the
    // store lives. The history link returns null, as these tests have no stored history.
    CountingIntradayStore() {
        SetIntradayStoreLinks({[this](const CString&, int) { return std::make_unique<Array>(&ticks); },
                               [](int, const CString&) -> IQuoteIntradayHistory* { return nullptr; }});
    }
    // Puts back an empty set of links, so that a later test cannot call the factory of a destroyed
    // store.
    ~CountingIntradayStore() { SetIntradayStoreLinks({}); }
    int ticks = 0;
};

class IQFeedQuoteUpdateTest : public ::testing::Test {
  protected:
    // Every test starts with a record that has its symbol and has already answered one request for
    // value 100, but has not seen a message.
    IQFeedQuoteUpdateTest() {
        record.SetSymbol(L"AAPL");
        jov::test::CMemoryRequest request(L"AAPL", 7, {100});
        record.FillRequest(request);
    }
    // Keys are IQFeed field numbers and values are the field texts; IQFeedLine turns them into one
    // raw line, which is parsed from position 0. The line stays in a local until the update
    // returns, because the message is built from a bare pointer into it. The result is the
    // record's own.
    bool Apply(const std::map<int, std::string>& fields) {
        const std::string bytes = IQFeedLine(fields);
        int position = 0;
        return record.UpdateFromIQFeed(
            CRawQuoteIQFeedUpdate(bytes.data(), position, static_cast<int>(bytes.size())));
    }
    // Declared before the record, so it is built first and destroyed last. Tests switch filters on
    // by writing to its longs under the option number.
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record{nullptr, 7};
};

// Field 62 lists what a message contains, one letter for each part: here C for the trade, b for
// the bid, a for the ask and v for the volume. All four are present, so each group of values must
// be taken over from the one line.
TEST_F(IQFeedQuoteUpdateTest, QualifiedTradeBidAskAndVolume) {
    ASSERT_TRUE(Apply({{1, "AAPL"},
                       {2, "189.25"},
                       {3, "1.15"},
                       {5, "5000"},
                       {8, "189.24"},
                       {9, "189.26"},
                       {10, "300"},
                       {11, "200"},
                       {16, "188.10"},
                       {24, "03/28/2024"},
                       {50, "100"},
                       {51, "15:59:59.500000"},
                       {62, "Cbav"},
                       {64, "15:59:59.100000"},
                       {65, "03/28/2024"}}));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus());
    EXPECT_DOUBLE_EQ(189.25, record.GetValue(100));
    EXPECT_DOUBLE_EQ(100, record.GetValue(121));
    // The trade time joins the date in field 24 with the time in field 51, while the bid time
    // below joins field 65 with field 64. The two times differ by 0.4 seconds, so a mix-up would
    // show.
    EXPECT_DOUBLE_EQ(IQFeedTradeTime("03/28/2024", "15:59:59.500000"), record.GetValue(106));
    // Checks the time against a plain number, since the line above uses the same helper as its
    // expectation. 28 March 2024 is day 45379, and 15:59:59.5 is about 0.6667 of a day.
    EXPECT_GT(record.GetValue(106), 45379.66);
    EXPECT_DOUBLE_EQ(189.24, record.GetValue(107));
    EXPECT_DOUBLE_EQ(300, record.GetValue(123));
    EXPECT_DOUBLE_EQ(IQFeedTradeTime("03/28/2024", "15:59:59.100000"), record.GetValue(223));
    EXPECT_DOUBLE_EQ(189.26, record.GetValue(108));
    EXPECT_DOUBLE_EQ(200, record.GetValue(122));
    EXPECT_DOUBLE_EQ(5000, record.GetValue(105));
    EXPECT_DOUBLE_EQ(189.25, record.GetValue(155)) << "market hours last";
    EXPECT_DOUBLE_EQ(189.25, record.GetValue(312));
    // Change percent is the change in field 3 over the previous close in field 16: 1.15 / 188.10 *
    // 100 is about 0.611.
    EXPECT_NEAR(1.15 / 188.10 * 100, record.GetValue(115), 1e-12);

    // Without the volume flag the volume stays; Close 0 gives change percent 0.
    EXPECT_TRUE(Apply({{1, "AAPL"}, {2, "189.30"}, {3, "1.2"}, {5, "9999"}, {62, "b"}, {8, "189.28"}}));
    // Field 5 says 9999, but the letters are only "b", so the earlier 5000 must survive.
    EXPECT_DOUBLE_EQ(5000, record.GetValue(105));
    EXPECT_DOUBLE_EQ(0, record.GetValue(115));
    EXPECT_DOUBLE_EQ(189.25, record.GetValue(100)) << "no trade in the message";
}

// Option 192 drops trades before 09:30 and option 191 drops quotes after 16:00. The times lie
// right at the limits: 09:29:59 is dropped and 09:30:00 is kept, 16:00:00.000001 is dropped and
// 15:59:59.999999 is kept.
TEST_F(IQFeedQuoteUpdateTest, PreMarketAndAfterHoursFilters) {
    CountingIntradayStore store;
    // Comes after the store has installed its links, so that the array fed by the record is the
    // counting one.
    record.EnableIntradayArray(true);
    settings.longs[192] = 1;
    // An extended trade has the letter E and brings its price in field 58 and its size in field
    // 59. Field 2 holds a different price, 180, so a result of 181.5 proves which field was read.
    auto extendedTrade = [](const char* price, const char* time) {
        return std::map<int, std::string>{{1, "AAPL"}, {2, "180"}, {58, price}, {59, "10"},
                                          {55, time},  {60, time}, {62, "E"},   {66, "03/28/2024"}};
    };
    Apply(extendedTrade("181.5", "09:29:59.000000"));
    EXPECT_DOUBLE_EQ(0, record.GetValue(100));
    EXPECT_DOUBLE_EQ(0, record.GetValue(121));
    EXPECT_DOUBLE_EQ(0, record.GetValue(106));
    EXPECT_EQ(0, store.ticks) << "a dropped trade feeds no intraday store";

    Apply(extendedTrade("181.5", "09:30:00.000000"));
    EXPECT_DOUBLE_EQ(181.5, record.GetValue(100));
    EXPECT_DOUBLE_EQ(10, record.GetValue(121));
    EXPECT_DOUBLE_EQ(IQFeedTradeTime("03/28/2024", "09:30:00.000000"), record.GetValue(106));
    EXPECT_EQ(1, store.ticks);

    settings.longs[191] = 1;
    Apply({{1, "AAPL"}, {8, "181.4"}, {62, "b"}, {64, "16:00:00.000001"}});
    EXPECT_DOUBLE_EQ(0, record.GetValue(107)) << "an after-hours bid is dropped";
    Apply({{1, "AAPL"}, {8, "181.4"}, {62, "b"}, {64, "15:59:59.999999"}});
    EXPECT_DOUBLE_EQ(181.4, record.GetValue(107));
}

// A trade marked O always goes to its own values, 214 to 216. It reaches the main price and size,
// 100 and 121, only while option 168 is 1.
TEST_F(IQFeedQuoteUpdateTest, OtherTradesNeedTheNonQualifyingSetting) {
    const std::map<int, std::string> other{
        {1, "AAPL"}, {53, "182.75"},    {54, "7"}, {55, "11:00:00.000000"}, {60, "11:00:00.000000"},
        {62, "O"},   {66, "03/28/2024"}};
    Apply(other);
    EXPECT_DOUBLE_EQ(182.75, record.GetValue(214));
    EXPECT_DOUBLE_EQ(7, record.GetValue(215));
    EXPECT_DOUBLE_EQ(IQFeedTradeTime("03/28/2024", "11:00:00.000000"), record.GetValue(216));
    EXPECT_DOUBLE_EQ(0, record.GetValue(100)) << "option 168 is not 1";
    settings.longs[168] = 1;
    // The very same message is applied again, so the setting is the only thing that can explain
    // the changed result.
    Apply(other);
    EXPECT_DOUBLE_EQ(182.75, record.GetValue(100));
    EXPECT_DOUBLE_EQ(7, record.GetValue(121));
}

// The first not-found message changes the status and returns true. While the record is blocked,
// further ones return false, whether they come as a text line or from the NotFound factory. A
// message without that exact text sets the status back to updated.
TEST_F(IQFeedQuoteUpdateTest, NotFoundBlocksAndTheNextUpdateReleases) {
    EXPECT_TRUE(Apply({{1, "AAPL"}, {2, "Not Found"}}));
    EXPECT_EQ(kQuoteStatusNotFound, record.GetStatus());
    EXPECT_FALSE(Apply({{1, "AAPL"}, {2, "Not Found"}})) << "already blocked";
    EXPECT_FALSE(record.UpdateFromIQFeed(CRawQuoteIQFeedUpdate::NotFound(L"AAPL")));
    Apply({{1, "AAPL"}, {2, "not found"}});
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus()) << "another letter case is no not-found text";
}

TEST_F(IQFeedQuoteUpdateTest, ClosePriceIndexPriceAndExchange) {
    // A closing message fills a record without a price.
    Apply({{1, "AAPL"}, {2, "170.5"}, {24, "03/28/2024"}, {50, "3"}, {51, "16:00:00.000000"}, {62, "Cc"}});
    EXPECT_DOUBLE_EQ(170.5, record.GetValue(100));

    CQuote2 index(nullptr, 7);
    index.SetSymbol(L"XSPX.XO");
    const std::string noIndex = IQFeedLine({{1, "XSPX.XO"}, {16, "5000"}});
    int position = 0;
    index.UpdateFromIQFeed(CRawQuoteIQFeedUpdate(noIndex.data(), position, static_cast<int>(noIndex.size())));
    EXPECT_DOUBLE_EQ(0, index.GetValue(100)) << "the symbol does not end with X";
    // The same record gets a symbol that does end with X. The message still has no price, only the
    // previous close in field 16, so the symbol alone decides whether 5000 becomes the price.
    index.SetSymbol(L"XSPX");
    const std::string line = IQFeedLine({{1, "XSPX"}, {16, "5000"}});
    // The second line is a separate buffer and has to be read from its own start.
    position = 0;
    index.UpdateFromIQFeed(CRawQuoteIQFeedUpdate(line.data(), position, static_cast<int>(line.size())));
    EXPECT_DOUBLE_EQ(5000, index.GetValue(100)) << "an index takes its previous close as price";

    // The tables are shared by the whole process, so the first check relies on nobody having left
    // a market list behind.
    CIQFeedLookupTables& tables = GetIQFeedLookupTables();
    Apply({{1, "AAPL"}, {61, "1"}});
    EXPECT_TRUE(record.GetText(144).IsEmpty()) << "no table loaded yet";
    // The id in field 61 is an index into this list: 1 finds NASDAQ, while 250 lies beyond the 200
    // entries.
    std::vector<CString> markets(200);
    markets[1] = L"NASDAQ";
    tables.SetListedMarkets(markets);
    Apply({{1, "AAPL"}, {61, "1"}});
    EXPECT_EQ(CString(L"NASDAQ"), record.GetText(144));
    Apply({{1, "AAPL"}, {61, "250"}});
    EXPECT_EQ(CString(L"NASDAQ"), record.GetText(144)) << "an id outside the table leaves the text";
    // Empties the shared tables again, so that later tests do not find this market list.
    tables.Clear();
}

}  // namespace
