/*
 * Parses option chain answers into expiries that hold their calls and puts, and checks list order,
 * exact type names, trade times and absent fields. A second test shows that the list of expiries
 * may come as an array or as an object.
 */
#include "engine/fundamentals/eodhd_option_chain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

TEST(EODHDOptionChainTest, ExpiriesAndContractsInDocumentOrder) {
    ParsedAnswer answer(ReadFixture("options_aapl.json"));
    auto root = answer.Root();
    CEODHDData_Options chain(root.get());
    EXPECT_EQ(chain.Text(L"code"), CString(L"AAPL"));
    ASSERT_EQ(chain.data.size(), 2u);
    const CEODHDData_OptionsDate& january = *chain.data[0];
    ASSERT_EQ(january.calls.size(), 1u);  // "Call" is not "CALL"
    ASSERT_EQ(january.puts.size(), 1u);
    const CEODHDData_Option& call = *january.calls[0];
    // The flag is kept as text and not brought to one form, so Yes and true can stand side by
    // side.
    EXPECT_EQ(call.Text(L"inTheMoney"), CString(L"Yes"));
    EXPECT_EQ(january.puts[0]->Text(L"inTheMoney"), CString(L"true"));
    // The time is a fraction added to the day number: 15:59:58 is 57598 of 86400 seconds, about
    // 0.66664. The tolerance is below a tenth of a second.
    EXPECT_NEAR(call.lastTradeTime, 45366.0 + (15 * 3600 + 59 * 60 + 58) / 86400.0, 1e-6);
    EXPECT_EQ(january.puts[0]->lastTradeTime, 0.0);  // a date alone
    EXPECT_DOUBLE_EQ(call.Number(L"strike"), 150.0);
    const CEODHDData_OptionsDate& june = *chain.data[1];
    EXPECT_TRUE(june.calls.empty());
    ASSERT_EQ(june.puts.size(), 1u);
    // Find still returns a field for a key the contract lacks, with present false.
    EXPECT_FALSE(june.puts[0]->Find(L"inTheMoney")->present);
}

TEST(EODHDOptionChainTest, DataAsArrayOrObjectGivesTheSameExpiries) {
    ParsedAnswer array(R"({"data": [{"expirationDate": "2025-01-17"}, {"expirationDate": "2025-02-21"}]})");
    ParsedAnswer object(
        R"({"data": {"0": {"expirationDate": "2025-01-17"}, "1": {"expirationDate": "2025-02-21"}}})");
    for (ParsedAnswer* answer : {&array, &object}) {
        auto root = answer->Root();
        CEODHDData_Options chain(root.get());
        ASSERT_EQ(chain.data.size(), 2u);
        EXPECT_EQ(chain.data[1]->Text(L"expirationDate"), CString(L"2025-02-21"));
    }
}

}  // namespace
