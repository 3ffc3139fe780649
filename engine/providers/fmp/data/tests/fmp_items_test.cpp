#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

#include <cmath>
#include <memory>

#include "engine/core/json_item.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

using jov::fmp::test::Read;

TEST(FmpItems, EarningsDaysAndSurprise) {
    auto event =
        Read<CFMPData_Earnings>(R"({"symbol":"AAA","date":"2024-03-31","eps":1.5,"epsEstimated":1.2})");
    EXPECT_EQ(event->At(CFMPData_Earnings::kSymbol).text, CString(L"AAA"));
    EXPECT_EQ(event->dateDay, 45382);
    EXPECT_NEAR(event->surprise, 0.3, 1e-12);
    EXPECT_NEAR(event->surprisePercent, 25, 1e-9);
    EXPECT_TRUE(event->surprisePresent && event->surprisePercentPresent);
    EXPECT_EQ(event->fiscalDateEndingDay, 0);
    EXPECT_EQ(event->updatedFromDateDay, 0);
    EXPECT_EQ(event->KeyDay(), 45382);

    // The divisor is the signed estimate.
    event = Read<CFMPData_Earnings>(
        R"({"date":"2024-03-31","eps":-0.25,"epsEstimated":-0.5,"fiscalDateEnding":null})");
    EXPECT_NEAR(event->surprise, 0.25, 1e-12);
    EXPECT_NEAR(event->surprisePercent, -50, 1e-9);
    EXPECT_TRUE(event->At(CFMPData_Earnings::kFiscalDateEnding).isNull);
    EXPECT_EQ(event->KeyDay(), 45382);

    for (const char* json : {R"({"eps":0,"epsEstimated":1.2})", R"({"epsEstimated":1.2,"date":"2024-3"})"}) {
        event = Read<CFMPData_Earnings>(json);
        EXPECT_FALSE(event->surprisePresent) << json;
        EXPECT_EQ(event->surprise, 0) << json;
        EXPECT_EQ(event->dateDay, 0) << json;
    }
    event = Read<CFMPData_Earnings>(R"({"fiscalDateEnding":"2023-12-30","date":"2024-01-25"})");
    EXPECT_EQ(event->KeyDay(), 45290);
}

TEST(FmpItems, InsiderTradingReadingRules) {
    auto trade = Read<CFMPData_InsiderTrading>(
        R"({"Symbol":"XXX","symbol":"AAPL","price":10.5,"price":99,"reportingName":"COOK\tTIMOTHY",)"
        R"("filingDate":"2024-02-15 16:30:05","transactionDate":"2024-02-1","securitiesOwned":3280000,)"
        R"("typeOfOwner":null})");
    EXPECT_EQ(trade->At(CFMPData_InsiderTrading::kSymbol).text, CString(L"AAPL"));
    EXPECT_EQ(trade->At(CFMPData_InsiderTrading::kPrice).number, 10.5);
    EXPECT_EQ(trade->At(CFMPData_InsiderTrading::kReportingName).text, CString(L"COOK TIMOTHY"));
    EXPECT_EQ(trade->filingDateShort, CString(L"2024-02-15"));
    EXPECT_TRUE(trade->transactionDateShort.IsEmpty());
    EXPECT_EQ(trade->postTransactionAmount, 3280000);
    EXPECT_TRUE(trade->At(CFMPData_InsiderTrading::kTypeOfOwner).isNull);
    EXPECT_FALSE(trade->At(CFMPData_InsiderTrading::kCompanyCik).present);

    for (const char* json : {"[]", "{}", "42"}) {
        trade = Read<CFMPData_InsiderTrading>(json);
        EXPECT_TRUE(trade->At(CFMPData_InsiderTrading::kSymbol).text.IsEmpty()) << json;
        EXPECT_TRUE(trade->filingDateShort.IsEmpty()) << json;
    }
}

TEST(FmpItems, SplitsRatioAndLabel) {
    struct Case {
        const char* json;
        std::int32_t day;
        double ratio;
        const wchar_t* label;
    } cases[] = {
        {R"({"date":"2020-08-31","numerator":4,"denominator":1})", 44074, 4, L"4.000 : 1.000"},
        {R"({"numerator":1,"denominator":10,"splitType":"reverse-split"})", 0, 0.1,
         L"1.000 : 10.000 (reverse-split)"},
        {R"({"numerator":2,"denominator":1,"splitType":"stock-split"})", 0, 2, L"2.000 : 1.000"},
        {R"({"numerator":4,"denominator":0})", 0, 0, L"4.000 : 0.000"},
        {"{}", 0, 0, L""},
    };
    for (const Case& c : cases) {
        auto split = Read<CFMPData_Splits>(c.json);
        EXPECT_EQ(split->dateDay, c.day) << c.json;
        EXPECT_DOUBLE_EQ(split->ratio, c.ratio) << c.json;
        EXPECT_EQ(split->label, CString(c.label)) << c.json;
    }
}

TEST(FmpItems, DividendDaysSkipNullDates) {
    auto dividend = Read<CFMPData_Dividends>(
        R"({"symbol":"KO","date":"2024-03-14","recordDate":null,"paymentDate":"2024-04-01","dividend":0.485,"label":"x"})");
    EXPECT_EQ(dividend->days.dateDay, 45365);
    EXPECT_EQ(dividend->days.recordDateDay, 0);
    EXPECT_TRUE(dividend->At(CFMPData_Dividends::kRecordDate).isNull);
    EXPECT_EQ(dividend->days.paymentDateDay, 45383);
    EXPECT_EQ(dividend->At(CFMPData_Dividends::kDividend).number, 0.485);

    auto calendar = Read<CFMPData_DividendCalendar>(
        R"({"symbol":"KO","label":"March 14, 24","date":"2024-03-14","declarationDate":"2024-02-15"})");
    EXPECT_EQ(calendar->At(CFMPData_DividendCalendar::kLabel).text, CString(L"March 14, 24"));
    EXPECT_EQ(calendar->days.declarationDateDay, 45337);

    auto cap = Read<CFMPData_MarketCap>(R"({"symbol":"AAPL","date":"2024-03-14","marketCap":2.66e12})");
    EXPECT_EQ(cap->dateDay, 45365);
    EXPECT_EQ(cap->At(CFMPData_MarketCap::kMarketCap).number, 2.66e12);
}

TEST(FmpItems, IntradayCsvLines) {
    auto bar = Read<CFMPData_IntradayBar>(
        R"({"t":1,"formated":"2024-01-02 09:30:00","o":1.5,"h":2,"l":1.25,"c":1.75,"v":1000})");
    EXPECT_EQ(FormatFMPIntradayCsvLine(bar.get(), false),
              CString(L"2024-01-02 09:30:00,1.5,2,1.25,1.75,1000\n"));
    EXPECT_EQ(FormatFMPIntradayCsvLine(bar.get(), true), CString(L"DateTime,Open,High,Low,Close,Volume\n"));
}

TEST(FmpItems, EpochConversionInfersTheUnit) {
    // 14 November 2023 22:13:20 UTC.
    const double expected = 1700000000.0 / 86400.0 + 25569.0;
    EXPECT_NEAR(expected, 45244.9259, 1e-4);
    for (double value : {1700000000.0, 1700000000e3, 1700000000e6, 1700000000e9})
        EXPECT_NEAR(FMPEpochToOle(value), expected, 1e-9) << value;
    EXPECT_EQ(FMPEpochToOle(12000), 0);
    EXPECT_EQ(FMPEpochToOle(15000), 0);
    EXPECT_EQ(FMPEpochToOle(std::nan("")), 0);
}

}  // namespace
