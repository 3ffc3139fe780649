/*
 * Stores option contracts in a table where the call and the put of one strike share a row, and
 * finds them again by strike or by position. Lookups take a single integer: a positive value is
 * the strike times 100, a negative one a position counted from the highest strike down. The record
 * must have its table and a selection of strikes before it can move, and values are then read from
 * the row it stands on.
 */
#include "engine/fundamentals/rec_eodhd_options.h"

#include <gtest/gtest.h>

#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

constexpr std::int32_t k2025Jan17 = 45674;

class EODHDOptionsStoreTest : public ::testing::Test {
  protected:
    std::int32_t Store(const std::string& text) {
        return jov::eodhd::test::StoreOptionChainText(text, &table_, nullptr);
    }
    EODHDDatabase db_;
    CVDBTableEODHDOptionSymbols table_{&db_.Owner()};
};

TEST_F(EODHDOptionsStoreTest, CallAndPutOfAStrikeShareOneRow) {
    // The chain has three contracts, but the January call and put meet at strike 150, which leaves
    // two rows.
    EXPECT_EQ(Store(ReadFixture("options_aapl.json")), 2);
    EXPECT_EQ(
        db_.Count("SELECT COUNT(*) FROM OptionSymbols WHERE fldSymbolKey = 'AAPL.US' AND fld_L_dDate = 45674 "
                  "AND Strike = 150 AND Call_Bid = 30.0 AND Put_Bid = 4.1 AND Call_InTheMoney = 'Yes' AND "
                  "Put_InTheMoney = 'true' AND Call_Midpoint = 30.2 AND DaysBeforeExpiry = 0"),
        1);  // the put, which has no days to expiry, is filled last
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM OptionSymbols WHERE ABS(Call_ChangePercent - 168) < 1e-9"), 1);
    const int before = db_.TotalChanges();
    EXPECT_EQ(Store(ReadFixture("options_aapl.json")), 0);  // unchanged values write nothing
    EXPECT_EQ(db_.TotalChanges(), before);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM OptionSymbols"), 2);
}

TEST_F(EODHDOptionsStoreTest, StrikeLookupsAndSides) {
    std::string puts;
    // Each bid is a tenth of its strike, so a bid read later tells which row it came from.
    for (int strike : {90, 95, 100, 105})
        puts += std::string(puts.empty() ? "" : ",") + R"({"expirationDate": "2025-01-17", "strike": )" +
                std::to_string(strike) + R"(, "bid": )" + std::to_string(strike / 10.0) + "}";
    Store(R"({"code": "XYZ", "exchange": "US", "data": [{"options": {"PUT": [)" + puts + "]}}]}");
    CVDBRecEODHDOptionSymbols record;
    record.SetTable(&table_);
    ASSERT_TRUE(record.SelectStrikes(L"XYZ.US", k2025Jan17));
    struct Case {
        std::int32_t p;
        bool found;
        double strike;
    };
    // 10250 means 102.5 and falls back to the next lower strike, 100, while 80 has no strike at or
    // below it. With four rows, -1 is 105, -4 is 90 and -5 is past the end.
    for (const Case& c : {Case{10000, true, 100}, Case{10250, true, 100}, Case{8000, false, 0},
                          Case{-1, true, 105}, Case{-4, true, 90}, Case{-5, false, 0}}) {
        EXPECT_EQ(record.GoToStrike(c.p), c.found) << c.p;
        if (c.found) {
            EXPECT_EQ(record.GetDouble(2), c.strike) << c.p;
        }
    }
    double strike = -1;
    // This search goes up where GoToStrike goes down: 102.5 gives 105. Above the highest strike it
    // fails and sets 0.
    EXPECT_TRUE(record.GetStrikeAtOrAbove(10250, strike));
    EXPECT_EQ(strike, 105);
    EXPECT_FALSE(record.GetStrikeAtOrAbove(11000, strike));
    EXPECT_EQ(strike, 0);
    // A negative position is handed back as it is, not turned into the strike of that row.
    EXPECT_TRUE(record.GetStrikeAtOrAbove(-2, strike));
    EXPECT_EQ(strike, -2);
    std::int32_t index = 1;
    // The next strike from 97 up is 100, second from the top, hence -2, a value GoToStrike accepts
    // directly.
    EXPECT_TRUE(record.GetStrikeIndexAtOrAbove(9700, index));
    EXPECT_EQ(index, -2);
    ASSERT_TRUE(record.GoToStrike(index));
    EXPECT_EQ(record.GetDouble(2), 100);
    // With no strike high enough this still returns true and reports index 0, unlike
    // GetStrikeAtOrAbove, so callers must test the index.
    EXPECT_TRUE(record.GetStrikeIndexAtOrAbove(11000, index));
    EXPECT_EQ(index, 0);

    ASSERT_TRUE(record.GoToStrike(10000));
    CFieldAnswer putBid, callBid, day, unknown;
    // The second argument picks the side, 1 for the put and 0 for the call. Only puts were stored,
    // so the call's bid reads as 0.
    EXPECT_TRUE(record.GetOptionValue(70033, 1, putBid));
    EXPECT_DOUBLE_EQ(putBid.value, 10.0);
    record.GetOptionValue(70033, 0, callBid);
    EXPECT_DOUBLE_EQ(callBid.value, 0.0);
    EXPECT_TRUE(record.GetOptionValue(70073, 0, day));
    EXPECT_EQ(day.value, k2025Jan17);
    EXPECT_FALSE(record.GetOptionValue(70054, 1, unknown));
    EXPECT_EQ(unknown.status, 3);

    bool found = false;
    EXPECT_EQ(FindEODHDOptionSymbolsRecord(&table_, L"XYZ.US", k2025Jan17 + 1, found), nullptr);
    EXPECT_FALSE(found);
    // Strike 0 matches no row exactly and selects the lowest strike of the expiry.
    auto lowest = LoadEODHDOptionSymbolRecord(&table_, L"XYZ.US", k2025Jan17, 0.0, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(lowest->GetDouble(2), 90);
    // On a miss the record still comes back and carries the expiry and strike asked for.
    auto missing = LoadEODHDOptionSymbolRecord(&table_, L"XYZ.US", k2025Jan17, 97.0, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(missing->GetDate(), k2025Jan17);
    EXPECT_EQ(missing->GetDouble(2), 97);
}

}  // namespace
