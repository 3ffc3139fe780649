/*
 * Checks the totals of an option expiry, first computed in memory and then stored as one row per
 * symbol and expiry. COptionSymbolDate adds up a list of contracts into volumes, open interest,
 * ratios and weighted strikes. The fixture's Store takes a whole chain answer through the contract
 * table and the totals table, and the loaders find the rows again. A loader that misses an expiry
 * hands back a record to fill, which the last test uses to add a row.
 */
#include "engine/fundamentals/rec_eodhd_option_date.h"

#include <gtest/gtest.h>

#include "engine/brokers/option_chains.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

// Day numbers count from 1899-12-30, as the date column holds them. The two expiries are 154 days
// apart.
constexpr std::int32_t k2025Jan17 = 45674;
constexpr std::int32_t k2025Jun20 = 45828;

// The contracts of a JSON array, owned as an expiry owns them.
std::vector<std::shared_ptr<CEODHDData_Option>> Contracts(ParsedAnswer& answer) {
    // The items point into the caller's answer, which both callers keep alive until the statistics
    // are computed.
    std::vector<std::shared_ptr<CEODHDData_Option>> contracts;
    for (auto& element : answer.document.GetArray())
        contracts.push_back(std::make_shared<CEODHDData_Option>(std::make_unique<CJsonItem>(&element)));
    return contracts;
}

TEST(EODHDOptionStatisticsTest, PutsAreTheExactTypeAndRatiosNeedCalls) {
    ParsedAnswer mixed(R"([
        {"type": "CALL", "strike": 100, "volume": 10, "openInterest": 100},
        {"type": "CALL", "strike": 110, "volume": 30, "openInterest": 0},
        {"type": "PUT", "strike": 90, "volume": 20, "openInterest": 50},
        {"type": "put", "strike": 80, "volume": 0, "openInterest": 50}])");
    COptionSymbolDate date(L"2025-01-17");
    date.eodhdContracts = Contracts(mixed);
    date.ComputeStatistics(date.eodhdContracts);
    EXPECT_EQ(date.contractCount, 4u);
    // Only the third contract is a put and the rest falls to the call side: call volume is 10 + 30
    // + 0 = 40 and call open interest 100 + 0 + 50 = 150.
    EXPECT_EQ(date.putVolume, 20.0);
    EXPECT_EQ(date.callVolume, 40.0);  // "put" in lower case is no put
    EXPECT_DOUBLE_EQ(date.putCallVolumeRatio, 0.5);
    EXPECT_EQ(date.putOpenInterest, 50.0);
    EXPECT_EQ(date.callOpenInterest, 150.0);
    EXPECT_DOUBLE_EQ(date.putCallOpenInterestRatio, 50.0 / 150.0);
    EXPECT_EQ(date.totalVolume, 60.0);
    EXPECT_EQ(date.totalOpenInterest, 200.0);
    // Each strike is weighted by its own contract's figure, calls and puts together: 1000 + 3300 +
    // 1800 = 6100 over 60 contracts traded, and 10000 + 4500 + 4000 = 18500 over an open interest
    // of 200, which is 92.5.
    EXPECT_EQ(date.volumeStrikeSum, 100.0 * 10 + 110.0 * 30 + 90.0 * 20);
    EXPECT_EQ(date.strikeOpenInterestSum, 100.0 * 100 + 90.0 * 50 + 80.0 * 50);
    EXPECT_DOUBLE_EQ(date.volumeWeightedStrike, 6100.0 / 60.0);
    EXPECT_DOUBLE_EQ(date.openInterestWeightedStrike, 18500.0 / 200.0);

    // A second pass restarts: calls only leave the ratios 0 and still weigh the strikes.
    ParsedAnswer calls(R"([{"type": "CALL", "strike": 100, "volume": 10, "openInterest": 4}])");
    // The totals come from the list passed in, not from eodhdContracts, which still holds the four
    // contracts of the first pass.
    date.ComputeStatistics(Contracts(calls));
    EXPECT_EQ(date.contractCount, 1u);
    EXPECT_EQ(date.putVolume, 0.0);
    EXPECT_EQ(date.putCallVolumeRatio, 0.0);
    EXPECT_EQ(date.putCallOpenInterestRatio, 0.0);
    EXPECT_EQ(date.volumeWeightedStrike, 100.0);
    EXPECT_EQ(date.openInterestWeightedStrike, 100.0);

    // With no contracts the divisors are 0, and the quotients must come out as 0, not as NaN.
    date.ComputeStatistics({});
    EXPECT_EQ(date.contractCount, 0u);
    EXPECT_EQ(date.totalVolume, 0.0);
    EXPECT_EQ(date.volumeWeightedStrike, 0.0);
}

class EODHDOptionDateTest : public ::testing::Test {
  protected:
    std::int32_t Store(const std::string& text) {
        return jov::eodhd::test::StoreOptionChainText(text, &symbols_, &dates_);
    }
    EODHDDatabase db_;
    CVDBTableEODHDOptionSymbols symbols_{&db_.Owner()};
    CVDBTableEODHDOptionDate dates_{&db_.Owner()};
};

TEST_F(EODHDOptionDateTest, EachExpiryStoresItsTotalsBesideItsContracts) {
    const std::string chain = ReadFixture("options_aapl.json");
    EXPECT_EQ(Store(chain), 2);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM OptionDate WHERE fldSymbolKey = 'AAPL.US'"), 2);
    // Both contracts of this expiry have strike 150 and the put has no volume, so the strike sum
    // is 120 * 150 = 18000.
    EXPECT_EQ(
        db_.Count("SELECT COUNT(*) FROM OptionDate WHERE fld_L_dDate = 45674 AND fld_L_OptionCount = 2 AND "
                  "fld_D_callVolume = 120 AND fld_D_putVolume = 0 AND fld_D_callOpenInterest = 3400 AND "
                  "fld_D_TotalVolumeStrike = 18000 AND fld_D_PriceTrend = 150 AND "
                  "fld_D_ImpliedVolatility = 25.6"),
        1);

    bool found = false;
    // The record stands on the first of the symbol's expiries, so the values read below all belong
    // to January.
    auto record = LoadEODHDOptionDateList(&dates_, L"AAPL.US", found);
    ASSERT_TRUE(found);
    EXPECT_EQ(record->GetDate(), k2025Jan17);  // the earliest expiry first
    CFieldAnswer answer;
    EXPECT_TRUE(record->GetValueByFieldId(70022, answer));
    EXPECT_EQ(answer.value, 2.0);
    EXPECT_EQ(answer.status, 0);
    record->GetValueByFieldId(70020, answer);
    EXPECT_EQ(answer.value, k2025Jan17);
    record->GetValueByFieldId(70170, answer);
    EXPECT_EQ(answer.value, 150.0);
    EXPECT_FALSE(record->GetValueByFieldId(70023, answer));  // the date index needs a selection's date
    EXPECT_EQ(answer.status, 3);
    // The answer still held 150 from the read before, so this shows that a failed read clears the
    // value.
    EXPECT_EQ(answer.value, 0.0);

    // Unchanged totals write nothing; a changed volume updates the expiry's row in place.
    const int before = db_.TotalChanges();
    EXPECT_EQ(Store(chain), 0);
    EXPECT_EQ(db_.TotalChanges(), before);
    Store(jov::eodhd::test::EditedText(chain, R"("volume": 120)", R"("volume": 60)"));
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM OptionDate"), 2);
    // The put adds nothing, so the total falls with the call volume from 120 to 60. With the row
    // count still 2, the old row was overwritten.
    EXPECT_EQ(
        db_.Count("SELECT COUNT(*) FROM OptionDate WHERE fld_D_callVolume = 60 AND fld_D_TotalVolume = 60"),
        1);
}

TEST_F(EODHDOptionDateTest, LoadersFindTheExpiryOrStartANewRow) {
    Store(ReadFixture("options_aapl.json"));
    // Starts as true so that the first miss has to clear it.
    bool found = true;
    // Both lookups by symbol alone return null when there are no rows. The loader that also takes
    // an expiry returns a record even on a miss.
    EXPECT_EQ(FindEODHDOptionDateRecord(&dates_, L"MSFT.US", found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(LoadEODHDOptionDateList(&dates_, L"MSFT.US", found), nullptr);
    EXPECT_FALSE(found);

    auto stored = LoadEODHDOptionDateRecord(&dates_, L"AAPL.US", k2025Jun20, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(stored->GetDate(), k2025Jun20);
    EXPECT_EQ(stored->GetLong(CVDBRecEODHDOptionDate::kContractCount), 1);

    // A new expiry: the record carries the key for the caller's fill, which adds the row.
    auto fresh = LoadEODHDOptionDateRecord(&dates_, L"AAPL.US", k2025Jun20 + 7, found);
    ASSERT_FALSE(found);
    COptionSymbolDate date(L"2025-06-27");
    // The text must turn into the day the record was loaded for, 45828 + 7 = 45835, because the
    // query below looks for the row under that day.
    ASSERT_EQ(date.expiryDay, k2025Jun20 + 7);
    fresh->LockTable();
    // EXPECT and not ASSERT: a failed ASSERT would leave the test here with the table still
    // locked.
    EXPECT_TRUE(fresh->UpdateFromOptionDate(date, true));
    fresh->UnlockTable();
    // The date was never given contracts, so the new row holds a count of 0.
    EXPECT_EQ(
        db_.Count(
            "SELECT COUNT(*) FROM OptionDate WHERE fldSymbolKey = 'AAPL.US' AND fld_L_dDate = 45835 AND "
            "fld_L_OptionCount = 0"),
        1);
    auto list = FindEODHDOptionDateRecord(&dates_, L"AAPL.US", found);
    ASSERT_TRUE(found);
    // The two expiries of the fixture and the one just added.
    EXPECT_EQ(list->GetSelection()->Count(), 3);
}

}  // namespace
