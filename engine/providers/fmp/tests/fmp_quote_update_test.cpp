// The quote record's FMP updates.

#include <gtest/gtest.h>

#include "engine/core/json_document.h"
#include "engine/providers/fmp/fmp_quote_items.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

template <class Record>
Record Read(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    CJsonItem item(document.GetRoot()->value);
    return Record(item);
}

TEST(FMPQuoteUpdate, QuoteAndRealTimePrice) {
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record(nullptr, 18);
    record.SetSymbol(L"AAPL");
    jov::test::CMemoryRequest request(L"AAPL", 18, {100});
    record.FillRequest(request);

    // Bid and ask alone leave the record waiting for its first quote.
    EXPECT_TRUE(record.UpdateFromFMPRealTime(
        Read<CFMPData_RealTimePrice>(R"({"symbol":"AAPL","bidPrice":190,"askPrice":190.2,"bidSize":3})")));
    EXPECT_EQ(kQuoteStatusNew, record.GetStatus());
    EXPECT_NEAR(0.2, record.GetValue(140), 1e-9);
    EXPECT_NEAR(190.1, record.GetValue(312), 1e-9);

    const auto quote = Read<CFMPData_Quote>(
        R"({"symbol":"AAPL","name":"Apple Inc.","price":190.1,"open":189.5,"dayHigh":191.25,"dayLow":188.75,)"
        R"("exchange":"NASDAQ","timestamp":1700000000})");
    EXPECT_TRUE(record.UpdateFromFMPQuote(quote));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus());
    EXPECT_DOUBLE_EQ(190.1, record.GetValue(100));
    EXPECT_DOUBLE_EQ(2.5, record.GetValue(138));
    EXPECT_NEAR(0.6, record.GetValue(149), 1e-9);
    EXPECT_EQ(CString(L"Apple Inc."), record.GetText(112));
    EXPECT_FALSE(record.UpdateFromFMPQuote(quote)) << "the same row changes nothing";
}

}  // namespace
