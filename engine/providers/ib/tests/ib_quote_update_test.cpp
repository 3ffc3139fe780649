// The quote record's updates from Interactive Brokers ticks and contract details.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/date_helpers.h"
#include "engine/providers/ib/ib_tick_fields.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"

namespace {

void FixLocalClock(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 15;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    jov::Clock::SetFixed(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

class IBQuoteUpdateTest : public ::testing::Test {
  protected:
    IBQuoteUpdateTest() {
        FixLocalClock(11, 0, 0);
        record.SetSymbol(L"AAPL");
        jov::test::CMemoryRequest request(L"AAPL", 8, {100});
        record.FillRequest(request);
    }
    ~IBQuoteUpdateTest() override { jov::Clock::ResetToReal(); }
    void SetSecurityType(const wchar_t* type) {
        bool changed = false;
        record.SetText(166, type, changed);
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record{nullptr, 8};
};

TEST(IBTickFields, TableRowsAndGenericValues) {
    struct Case {
        CIBTickCallback callback;
        int tickType, fieldId;
    };
    const Case cases[] = {
        {CIBTickCallback::kPrice, 1, 107},    {CIBTickCallback::kPrice, 66, 107},
        {CIBTickCallback::kPrice, 68, 100},   {CIBTickCallback::kPrice, 57, 155},
        {CIBTickCallback::kSize, 8, 105},     {CIBTickCallback::kSize, 89, 310},
        {CIBTickCallback::kGeneric, 90, 338}, {CIBTickCallback::kSize, 1, 0},
        {CIBTickCallback::kGeneric, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fieldId, IBTickFieldId(c.callback, c.tickType)) << c.tickType;
    EXPECT_DOUBLE_EQ(25, IBGenericTickValue(24, 0.25));
    EXPECT_DOUBLE_EQ(0, IBGenericTickValue(46, 2.4));
    EXPECT_DOUBLE_EQ(3, IBGenericTickValue(46, 3));
}

TEST_F(IBQuoteUpdateTest, KeepGreeksHoldsTheLastComputedValue) {
    settings.longs[188] = 1;
    EXPECT_TRUE(record.UpdateFromIBTick(204, 0.45));
    EXPECT_FALSE(record.UpdateFromIBTick(204, -999));
    EXPECT_DOUBLE_EQ(0.45, record.GetValue(204));
    record.UpdateFromIBTick(193, 32);
    EXPECT_FALSE(record.UpdateFromIBTick(193, -99900));
    EXPECT_FALSE(record.UpdateFromIBTick(193, 0));
    EXPECT_DOUBLE_EQ(32, record.GetValue(193));
    settings.longs[188] = 0;
    record.UpdateFromIBTick(204, -999);
    EXPECT_DOUBLE_EQ(-999, record.GetValue(204));

    // An option computation passes only computed greeks, the volatility in percent.
    record.UpdateFromIBOptionComputation(13, 0.3, 0.5, 0.02, 0.1, 1e300);
    EXPECT_DOUBLE_EQ(0.5, record.GetValue(204));
    EXPECT_DOUBLE_EQ(0.1, record.GetValue(206));
    EXPECT_DOUBLE_EQ(0, record.GetValue(207)) << "a theta beyond 100000 is not computed";
    EXPECT_DOUBLE_EQ(30, record.GetValue(193));
}

TEST_F(IBQuoteUpdateTest, PreMarketTicksAreDropped) {
    settings.longs[186] = 1;
    FixLocalClock(9, 29, 0);
    EXPECT_FALSE(record.UpdateFromIBTick(100, 10));
    EXPECT_DOUBLE_EQ(0, record.GetValue(100));
    EXPECT_DOUBLE_EQ(0, record.GetValue(106)) << "a dropped tick leaves the trade time";
    FixLocalClock(9, 30, 0);
    EXPECT_TRUE(record.UpdateFromIBTick(100, 10));
    EXPECT_DOUBLE_EQ(10, record.GetValue(100));
    EXPECT_DOUBLE_EQ(GetLocalNow(), record.GetValue(106));
    settings.longs[73] = 1;
    FixLocalClock(16, 0, 0);
    EXPECT_FALSE(record.UpdateFromIBTick(100, 11));
}

TEST_F(IBQuoteUpdateTest, PriceCloseAndDerivedFields) {
    EXPECT_TRUE(record.UpdateFromIBTick(114, 50));
    EXPECT_DOUBLE_EQ(50, record.GetValue(100));
    EXPECT_DOUBLE_EQ(0, record.GetValue(101));
    EXPECT_DOUBLE_EQ(0, record.GetValue(115));
    EXPECT_DOUBLE_EQ(50, record.GetValue(102));

    record.UpdateFromIBTick(100, 55);
    EXPECT_DOUBLE_EQ(5, record.GetValue(101));
    EXPECT_DOUBLE_EQ(10, record.GetValue(115));
    EXPECT_DOUBLE_EQ(55, record.GetValue(103));
    EXPECT_DOUBLE_EQ(55, record.GetValue(104)) << "a low of 0 takes any price";
    record.UpdateFromIBTick(100, 45);
    EXPECT_DOUBLE_EQ(45, record.GetValue(104));
    EXPECT_DOUBLE_EQ(10, record.GetValue(138));
    record.UpdateFromIBTick(100, 0);
    EXPECT_DOUBLE_EQ(0, record.GetValue(100));
    EXPECT_DOUBLE_EQ(-5, record.GetValue(101)) << "a price of 0 moves no change";
    EXPECT_DOUBLE_EQ(45, record.GetValue(104));

    record.UpdateFromIBTick(107, 44);
    record.UpdateFromIBTick(108, 46);
    EXPECT_DOUBLE_EQ(2, record.GetValue(140));
    EXPECT_DOUBLE_EQ(45, record.GetValue(312));
    EXPECT_DOUBLE_EQ(0, record.GetValue(100)) << "a bid is no price outside forex";
    record.isForex = 1;
    record.UpdateFromIBTick(107, 1.1);
    EXPECT_DOUBLE_EQ(1.1, record.GetValue(100));
    // A currency's bid is its price too: the spread, the mid, the range and the typical price
    // all follow it, and a size tick after it leaves them as they are.
    for (int sizeTick : {0, 123}) {
        if (sizeTick) record.UpdateFromIBTick(sizeTick, 300);
        EXPECT_DOUBLE_EQ(46 - 1.1, record.GetValue(140));
        EXPECT_DOUBLE_EQ((46 + 1.1) * 0.5, record.GetValue(312));
        EXPECT_DOUBLE_EQ(55 - 1.1, record.GetValue(138));
        EXPECT_DOUBLE_EQ((1.1 + 55 + 1.1) / 3, record.GetValue(209));
    }

    record.UpdateFromIBTick(109, 1000);
    record.UpdateFromIBTick(105, 1500);
    EXPECT_DOUBLE_EQ(50, record.GetValue(148));
}

TEST_F(IBQuoteUpdateTest, OpenInterestOfCallsAndPuts) {
    record.UpdateFromIBTick(194, 100);
    record.UpdateFromIBTick(195, 50);
    EXPECT_DOUBLE_EQ(150, record.GetValue(139));
    SetSecurityType(L"FUT");
    record.UpdateFromIBTick(195, 70);
    EXPECT_DOUBLE_EQ(150, record.GetValue(139)) << "futures report their own";
}

TEST_F(IBQuoteUpdateTest, NotFoundAndContractDetails) {
    EXPECT_TRUE(record.UpdateFromIBTick(kIBNotFoundFieldId, 2));
    EXPECT_EQ(kQuoteStatusNotFound, record.GetStatus());
    EXPECT_FALSE(record.UpdateFromIBTick(kIBNotFoundFieldId, 2));

    SetSecurityType(L"OPT");
    CIBContractDetails details{L"AAPL JAN 17 2025 100 Call", L"20250117", 100, L"C"};
    EXPECT_TRUE(record.UpdateFromIBContract(details));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus()) << "contract details release the record";
    EXPECT_DOUBLE_EQ(45674, record.GetValue(156));
    EXPECT_DOUBLE_EQ(45674 - std::floor(GetLocalNow()), record.GetValue(157));
    EXPECT_DOUBLE_EQ(100, record.GetValue(141));
    EXPECT_EQ(CString(L"AAPL JAN 17 2025 100 Call - Call"), record.GetText(112));

    SetSecurityType(L"STK");
    details.longName = L"APPLE INC";
    record.UpdateFromIBContract(details);
    EXPECT_EQ(CString(L"APPLE INC"), record.GetText(112)) << "only options take the right";
}

}  // namespace
