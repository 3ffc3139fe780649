// The quote record's update from EODHD real-time lines.

#include <gtest/gtest.h>

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"

namespace {

TEST(EODHDQuoteUpdate, ValuesNameAndTheNotAvailableRule) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record(nullptr, 16);
    record.SetSymbol(L"AAPL.US");
    jov::test::CMemoryRequest request(L"AAPL.US", 16, {100});
    record.FillRequest(request);
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    catalog.StartupJobsDone = true;
    catalog.SetSymbolLookup([](const CString& symbol, CString& name, CString& exchange) {
        if (symbol != L"AAPL.US") return false;
        name = L"Apple Inc";
        exchange = L"NASDAQ";
        return true;
    });

    EXPECT_TRUE(record.UpdateFromEODHD(
        CEODHDRealTimeRow(L"AAPL.US,1700000000,0,189.5,191.25,188.75,190.1,5,189,1.1,0.58")));
    EXPECT_DOUBLE_EQ(190.1, record.GetValue(100));
    EXPECT_DOUBLE_EQ(2.5, record.GetValue(138));
    EXPECT_NEAR(0.6, record.GetValue(149), 1e-9);
    EXPECT_DOUBLE_EQ(1700000000 / 86400.0 + 25569, record.GetValue(106));
    EXPECT_EQ(CString(L"Apple Inc"), record.GetText(112));
    EXPECT_EQ(CString(L"NASDAQ"), record.GetText(113));

    const CEODHDRealTimeRow unknown(L"AAPL.US,NA,0,NA,NA,NA,NA,NA,NA,NA,NA");
    EXPECT_FALSE(record.UpdateFromEODHD(unknown)) << "a record with data today keeps it";
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus());
    jov::Clock::Advance(std::chrono::hours(24));
    EXPECT_TRUE(record.UpdateFromEODHD(unknown));
    EXPECT_EQ(kQuoteStatusNotFound, record.GetStatus());
    catalog.SetSymbolLookup({});
}

TEST(EODHDQuoteUpdate, GarbledColumnsKeepTheirFieldsAndTheirDifferences) {
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record(nullptr, 16);
    record.SetSymbol(L"AAPL.US");
    record.UpdateFromEODHD(
        CEODHDRealTimeRow(L"AAPL.US,1700000000,0,189.5,191.25,188.75,190.1,5,189,1.1,0.58"));
    ASSERT_DOUBLE_EQ(190.1, record.GetValue(100));
    record.UpdateFromEODHD(CEODHDRealTimeRow(L"AAPL.US,1700000060,0,189.5,abc,188.75,x1,6,189,1.1,0.58"));
    EXPECT_DOUBLE_EQ(190.1, record.GetValue(100)) << "the price is never set to 0";
    EXPECT_DOUBLE_EQ(191.25, record.GetValue(103));
    EXPECT_DOUBLE_EQ(2.5, record.GetValue(138)) << "a difference with a garbled side is not made";
    EXPECT_NEAR(0.6, record.GetValue(149), 1e-9);
    EXPECT_DOUBLE_EQ(6, record.GetValue(105)) << "the good columns of the line are taken";
    EXPECT_DOUBLE_EQ(1700000060 / 86400.0 + 25569, record.GetValue(106));
}

}  // namespace
