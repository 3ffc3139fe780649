// The quote record's update from EODHD real-time lines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"

namespace {

// The AAPL.US record of source 16 that a client has asked for its price, on a fixed clock.
struct RequestedRecord {
    RequestedRecord() {
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        record.SetSymbol(L"AAPL.US");
        record.FillRequest(request);
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record{nullptr, 16};
    jov::test::CMemoryRequest request{L"AAPL.US", 16, {100}};
};

TEST(EODHDQuoteUpdate, ValuesNameAndTheNotAvailableRule) {
    RequestedRecord requested;
    CQuote2& record = requested.record;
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

// A record that has no price yet takes nothing from a row whose price is garbage, so that it
// goes on waiting for one instead of showing 0; a price the provider leaves out ("NA") is no
// garbage, and the row is taken as it comes.
TEST(EODHDQuoteUpdate, ARecordWithoutAPriceTakesNoRowWhosePriceIsGarbage) {
    const struct {
        const wchar_t* line;
        int status;
    } cases[] = {
        {L"AAPL.US,1700000000,0,189.5,191.25,188.75,NaN,5,189,1.1,0.58", kQuoteStatusNew},
        {L"AAPL.US,1700000000,0,1e308,1e308,1e308,1e308,5,189,1.1,0.58", kQuoteStatusNew},
        {L"AAPL.US,abc,0,x,x,x,x,x,x,x,x", kQuoteStatusNew},
        {L"AAPL.US,1700000000,0,189.5,191.25,188.75,NA,5,189,1.1,0.58", kQuoteStatusUpdated},
        {L"AAPL.US,1700000000,0,NaN,191.25,188.75,190.1,5,189,1.1,0.58", kQuoteStatusUpdated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.line).ToUtf8());
        RequestedRecord requested;
        requested.record.UpdateFromEODHD(CEODHDRealTimeRow(c.line));
        EXPECT_EQ(c.status, requested.record.GetStatus());
        EXPECT_EQ(c.status == kQuoteStatusNew, requested.record.GetValue(106) == 0) << "nothing taken";
    }
}

// The lines of a poll that bring nothing new change nothing a client reads: no change reported
// and no move of the quote change sequence, though the record is stamped. Each column that
// moves its field is a change; the stamp is one too once a client has asked for it.
TEST(EODHDQuoteUpdate, AnUnchangedLineIsNoChangeAndEachMovedColumnIsOne) {
    RequestedRecord requested;
    CQuote2& record = requested.record;
    const std::vector<std::string> base = {"AAPL.US", "1700000000", "0",   "189.5", "191.25", "188.75",
                                           "190.1",   "5",          "189", "1.1",   "0.58"};
    auto line = [&](int column, const char* text) {
        std::string joined;
        for (int i = 0; i < static_cast<int>(base.size()); ++i)
            joined += (i ? "," : "") + (i + 1 == column ? std::string(text) : base[static_cast<size_t>(i)]);
        return CEODHDRealTimeRow(std::string_view(joined));
    };
    ASSERT_TRUE(record.UpdateFromEODHD(line(0, "")));
    const struct {
        int column;  // 0: the line unchanged
        const char* text;
        int field;
        double value;
    } cases[] = {{0, "", 100, 190.1},        {2, "1700000060", 106, 1700000060 / 86400.0 + 25569},
                 {4, "189.25", 102, 189.25}, {5, "191.5", 103, 191.5},
                 {6, "188.5", 104, 188.5},   {7, "190.2", 100, 190.2},
                 {8, "6", 105, 6},           {9, "189.1", 114, 189.1},
                 {10, "1.2", 101, 1.2},      {11, "0.59", 115, 0.59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        jov::Clock::Advance(std::chrono::seconds(1));  // a poll a second: every stamp is new
        const double stampBefore = record.GetValue(135);
        const std::uint32_t before = QuoteChangeSequence();
        const bool changed = record.UpdateFromEODHD(line(c.column, c.text));
        EXPECT_EQ(changed, c.column != 0);
        EXPECT_EQ(QuoteChangeSequence() != before, c.column != 0);
        EXPECT_DOUBLE_EQ(c.value, record.GetValue(c.field));
        EXPECT_GT(record.GetValue(135), stampBefore) << "stamped all the same";
        record.UpdateFromEODHD(line(0, ""));  // back to the line before
    }

    jov::test::CMemoryRequest lastUpdate(L"AAPL.US", 16, {135});
    record.FillRequest(lastUpdate);
    jov::Clock::Advance(std::chrono::seconds(1));
    const std::uint32_t before = QuoteChangeSequence();
    EXPECT_FALSE(record.UpdateFromEODHD(line(0, "")));
    EXPECT_NE(QuoteChangeSequence(), before) << "the last-update time a client reads moved";
}

// A symbol the lists do not name is looked up again only once the lists were written.
TEST(EODHDQuoteUpdate, AnUnnamedSymbolIsLookedUpAgainOnlyAfterTheListsWereWritten) {
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record(nullptr, 16);
    record.SetSymbol(L"NEW.US");
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    catalog.StartupJobsDone = true;
    int lookups = 0;
    std::int64_t writes = 0;
    bool listed = false;
    catalog.SetSymbolLookup(
        [&](const CString&, CString& name, CString& exchange) {
            ++lookups;
            if (!listed) return false;
            name = L"New Co";
            exchange = L"NYSE";
            return true;
        },
        [&] { return writes; });
    const CEODHDRealTimeRow row(std::string_view("NEW.US,1700000000,0,1,2,1,2,5,1,1,1"));
    record.UpdateFromEODHD(row);
    record.UpdateFromEODHD(row);
    EXPECT_EQ(1, lookups) << "the lists did not change";
    ++writes;
    listed = true;
    record.UpdateFromEODHD(row);
    EXPECT_EQ(2, lookups);
    EXPECT_EQ(CString(L"New Co"), record.GetText(112));
    record.UpdateFromEODHD(row);
    EXPECT_EQ(2, lookups) << "named: no more look-ups";
    catalog.SetSymbolLookup({});
}

}  // namespace
