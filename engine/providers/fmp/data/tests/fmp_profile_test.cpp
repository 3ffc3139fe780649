#include "engine/providers/fmp/data/fmp_profile.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

#include <string>

#include "engine/core/json_item.h"
#include "engine/net/csv_cache_file.h"

namespace {

using jov::fmp::test::Read;

class FmpProfileTest : public ::testing::Test {
  protected:
    FmpProfileTest() {
        EXPECT_TRUE(file_.m_csv.LoadFile(std::string(JOV_TEST_DATA_DIR) + "/fmp/profile_bulk.csv", true));
        columns_ = CFMPProfileCsvColumns::FromHeader(file_.m_csv);
    }
    CCsvCacheFile file_;
    CFMPProfileCsvColumns columns_;
};

TEST_F(FmpProfileTest, BulkRowAndJsonElementAgree) {
    CFMPData_Profile row(file_, 0, columns_);
    auto element = Read<CFMPData_Profile>(
        R"({"symbol":"AAPL","price":189.95,"mktCap":2937000000000,"companyName":"Apple Inc.",)"
        R"("exchange":"NASDAQ Global Select","exchangeShortName":"NASDAQ","isin":"US0378331005",)"
        R"("isEtf":false,"isActivelyTrading":true,"isAdr":false,"isFund":"true"})");
    for (auto field : {CFMPData_Profile::kSymbol, CFMPData_Profile::kCompanyName, CFMPData_Profile::kExchange,
                       CFMPData_Profile::kExchangeShortName})
        EXPECT_EQ(row.At(field).text, element->At(field).text) << field;
    EXPECT_EQ(row.At(CFMPData_Profile::kExchange).text, CString(L"NASDAQ Global Select"));
    EXPECT_EQ(row.At(CFMPData_Profile::kMktCap).number, element->At(CFMPData_Profile::kMktCap).number);
    EXPECT_EQ(row.At(CFMPData_Profile::kDescription).text,
              CString(L"Apple Inc. designs, manufactures and markets smartphones."));
    // The bulk header has no "isin": the field is empty but read.
    EXPECT_TRUE(row.At(CFMPData_Profile::kIsin).text.IsEmpty());
    EXPECT_TRUE(row.At(CFMPData_Profile::kIsin).present);
    EXPECT_FALSE(row.At(CFMPData_Profile::kDcf).present);
    // Flags: "TRUE" in any case is true, "1" is not; JSON takes only a boolean true.
    EXPECT_TRUE(row.Flag(CFMPData_Profile::kIsActivelyTrading));
    EXPECT_TRUE(row.Flag(CFMPData_Profile::kIsAdr));
    EXPECT_FALSE(row.Flag(CFMPData_Profile::kIsFund));  // "1"
    EXPECT_FALSE(row.Flag(CFMPData_Profile::kIsEtf));
    EXPECT_TRUE(element->Flag(CFMPData_Profile::kIsActivelyTrading));
    EXPECT_FALSE(element->Flag(CFMPData_Profile::kIsFund));
    EXPECT_TRUE(element->At(CFMPData_Profile::kIsFund).present);
}

TEST_F(FmpProfileTest, EmptyCellsReadAsZeroAndMissingRowsAsEmpty) {
    CFMPData_Profile etf(file_, 1, columns_);
    EXPECT_EQ(etf.At(CFMPData_Profile::kPrice).number, 0);
    EXPECT_TRUE(etf.At(CFMPData_Profile::kPrice).present);
    EXPECT_TRUE(etf.Flag(CFMPData_Profile::kIsEtf));
    EXPECT_EQ(etf.At(CFMPData_Profile::kExchangeShortName).text, CString(L"AMEX"));
    CFMPData_Profile beyond(file_, 7, columns_);
    EXPECT_TRUE(beyond.At(CFMPData_Profile::kSymbol).text.IsEmpty());
}

}  // namespace
