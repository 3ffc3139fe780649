// Provider history lines turned into bars by layout.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/net/csv_cache_file.h"

namespace {

constexpr double kMarch1st2024 = 45352.0;  // 2024-03-01 as an OLE day
constexpr double kMinute = 1.0 / 1440.0;

// Every field a parser fills, compared at once, so a value that lands in the wrong field shows.
void ExpectSameBar(const CHistoricBar& actual, const CHistoricBar& expected) {
    EXPECT_NEAR(actual.dateTime, expected.dateTime, 1e-7);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_DOUBLE_EQ(actual.open, expected.open);
    EXPECT_DOUBLE_EQ(actual.high, expected.high);
    EXPECT_DOUBLE_EQ(actual.low, expected.low);
    EXPECT_DOUBLE_EQ(actual.close, expected.close);
    EXPECT_DOUBLE_EQ(actual.unadjustedClose, expected.unadjustedClose);
    EXPECT_DOUBLE_EQ(actual.adjustedClose, expected.adjustedClose);
    EXPECT_DOUBLE_EQ(actual.volume, expected.volume);
    EXPECT_DOUBLE_EQ(actual.intervalVolume, expected.intervalVolume);
    EXPECT_DOUBLE_EQ(actual.adjustedVolume, expected.adjustedVolume);
    EXPECT_DOUBLE_EQ(actual.vwap, expected.vwap);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actual.gmtOffset, expected.gmtOffset);
    EXPECT_EQ(actual.code, expected.code);
    EXPECT_EQ(actual.symbol, expected.symbol);
}

CHistoricBar Expected(double dateTime, const std::function<void(CHistoricBar&)>& fill) {
    CHistoricBar bar;
    bar.dateTime = dateTime;
    bar.day = static_cast<std::int32_t>(dateTime);
    fill(bar);
    return bar;
}

struct LineCase {
    const char* name;
    const wchar_t* line;
    std::int32_t layout;
    CHistoricBar expected;
};

TEST(HistoricBarParseTest, LayoutsPutEachColumnInItsField) {
    jov::historic::test::FakeHistoricSettings settings;  // exchange time is UTC - 5 hours
    const LineCase cases[] = {
        {"interval prices: a + Unix seconds, then close, high, low, open, volume",
         L"a1709251200,185.85,188.38,185.18,185.5,5103242", kLayoutIntervalPrices,
         Expected(kMarch1st2024,
                  [](CHistoricBar& b) {
                      b.close = 185.85, b.high = 188.38, b.low = 185.18, b.open = 185.5, b.volume = 5103242;
                  })},
        {"interval prices: a plain offset is kept for the connection", L"3,186,187,185,185.5,1000",
         kLayoutIntervalPrices,
         Expected(3,
                  [](CHistoricBar& b) {
                      b.close = 186, b.high = 187, b.low = 185, b.open = 185.5, b.volume = 1000;
                  })},
        {"stockwatch: symbol skipped, code is the first character",
         L"ABC,20240301,Trade,1.5,1.7,1.4,1.6,12000,11000,35.9", kLayoutStockwatch,
         Expected(kMarch1st2024,
                  [](CHistoricBar& b) {
                      b.code = L'T', b.open = 1.5, b.high = 1.7, b.low = 1.4, b.close = 1.6,
                      b.unadjustedClose = 1.6;
                      b.adjustedVolume = 12000, b.volume = 11000, b.count = 35;
                  })},
        {"eodhd intraday: offset 0 is UTC and moves to exchange time",
         L"1709323140,0,\"2024-03-01 19:59:00\",185.8,185.9,185.7,185.85,41234", kLayoutEodhdIntraday,
         Expected(kMarch1st2024 + (14 * 60 + 59) * kMinute,
                  [](CHistoricBar& b) {
                      b.open = 185.8, b.high = 185.9, b.low = 185.7, b.close = 185.85,
                      b.intervalVolume = 41234;
                  })},
        {"eodhd intraday: another offset is taken as it stands",
         L"1709323140,-18000.0,2024-03-01 14:59:00,185.8,185.9,185.7,185.85,41234", kLayoutEodhdIntraday,
         Expected(kMarch1st2024 + (14 * 60 + 59) * kMinute,
                  [](CHistoricBar& b) {
                      b.gmtOffset = -18000, b.open = 185.8, b.high = 185.9, b.low = 185.7, b.close = 185.85;
                      b.intervalVolume = 41234;
                  })},
        {"eodhd intraday: the conversion crosses midnight back to the day before",
         L"1709251260,0,2024-03-01 00:01:00,1,2,0.5,1.5,10", kLayoutEodhdIntraday,
         Expected(kMarch1st2024 - 1 + (19 * 60 + 1) * kMinute,
                  [](CHistoricBar& b) {
                      b.open = 1, b.high = 2, b.low = 0.5, b.close = 1.5, b.intervalVolume = 10;
                  })},
        {"intraday cache: date and HH:MM, the last column is the interval volume",
         L"2020-01-02 09:31, 10, 11, 9, 10.5, 100\r", kLayoutIntradayCache,
         Expected(43832 + (9 * 60 + 31) * kMinute,
                  [](CHistoricBar& b) {
                      b.open = 10, b.high = 11, b.low = 9, b.close = 10.5, b.intervalVolume = 100;
                  })},
        {"intraday cache: quoted date and time", L"\"2020-01-02 16:00\",1,1,1,1,5", kLayoutIntradayCache,
         Expected(
             43832 + 16 * 60 * kMinute,
             [](CHistoricBar& b) { b.open = 1, b.high = 1, b.low = 1, b.close = 1, b.intervalVolume = 5; })},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameBar(*ParseHistoricBarLine(c.line, c.layout), c.expected);
    }
}

TEST(HistoricBarParseTest, UnreadableDateTimesGiveNoDay) {
    jov::historic::test::FakeHistoricSettings settings;
    EXPECT_EQ(ParseHistoricBarLine(L"DateTime, Open, High, Low, Close, Volume", kLayoutIntradayCache)->day,
              0);
    EXPECT_EQ(
        ParseHistoricBarLine(L"Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,Volume", kLayoutEodhdIntraday)
            ->day,
        0);
    EXPECT_EQ(ParseHistoricBarLine(L"EXCHANGE%3DNASDAQ", kLayoutIntervalPrices)->day, 0);
}

struct CsvCase {
    const char* file;
    std::int32_t layout;
    int row;
    CHistoricBar expected;
};

TEST(HistoricBarParseTest, CsvRowsByLayout) {
    const CsvCase cases[] = {
        {"fmp_daily.csv", kCsvLayoutFmpDaily, 1,
         Expected(kMarch1st2024 - 1,
                  [](CHistoricBar& b) {
                      b.open = 184.2, b.high = 186.1, b.low = 183.8, b.close = 185.03,
                      b.unadjustedClose = 185.03;
                      b.adjustedClose = 180.4, b.volume = 6458487, b.vwap = 185.01;
                  })},
        {"fmp_bulk.csv", kCsvLayoutFmpBulk, 0,
         Expected(kMarch1st2024,
                  [](CHistoricBar& b) {
                      b.symbol = L"IBM", b.open = 185.5, b.low = 185.18, b.high = 188.38,
                      b.unadjustedClose = 185.85;
                      b.close = 181.2, b.volume = 5103242;
                  })},
        {"fmp_minute.csv", kCsvLayoutFmpMinute, 0,
         Expected(kMarch1st2024 + (15 * 60 + 59) * kMinute,
                  [](CHistoricBar& b) {
                      b.open = 185.8, b.high = 185.9, b.low = 185.7, b.close = 185.85,
                      b.intervalVolume = 41234;
                  })},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.file);
        CCsvCacheFile table;
        ASSERT_TRUE(table.m_csv.LoadFile(std::string(JOV_TEST_DATA_DIR) + "/history/" + c.file, true));
        ExpectSameBar(*ParseHistoricBarCsvRow(table, c.row, c.layout), c.expected);
    }
    CCsvCacheFile table;
    ASSERT_TRUE(table.m_csv.LoadFile(std::string(JOV_TEST_DATA_DIR) + "/history/fmp_daily.csv", true));
    EXPECT_EQ(ParseHistoricBarCsvRow(table, 0, kLayoutGenericCsv)->day, 0)
        << "line layouts are not row layouts";
    EXPECT_EQ(ParseHistoricBarCsvRow(table, 5, kCsvLayoutFmpDaily)->day, 0)
        << "a row past the table has no day";
}

TEST(HistoricBarParseTest, ATimeSaleVolumeIsTheIntervalVolume) {
    CTimeSaleRecord sale;
    sale.dateTime = kMarch1st2024 + 0.6;
    sale.open = 1, sale.high = 3, sale.low = 0.5, sale.close = 2, sale.volume = 700, sale.vwap = 1.9;
    ExpectSameBar(*BarFromTimeSale(sale), Expected(kMarch1st2024 + 0.6, [](CHistoricBar& b) {
        b.open = 1, b.high = 3, b.low = 0.5, b.close = 2, b.intervalVolume = 700, b.vwap = 1.9;
    }));
}

TEST(HistoricBarParseTest, GenericCsvLineFillsItsColumns) {
    // Hand reading of the layout: date, open, high, low, close, adjusted close, volume.
    auto bar = ParseHistoricBarLine(L"2020-01-02,10,9,11,10.5,10.4,1000", kLayoutGenericCsv);
    EXPECT_EQ(bar->day, 43832);  // 2020-01-02 as an OLE day
    EXPECT_DOUBLE_EQ(bar->open, 10);
    EXPECT_DOUBLE_EQ(bar->high, 11) << "a low above the high is exchanged with it";
    EXPECT_DOUBLE_EQ(bar->low, 9);
    EXPECT_DOUBLE_EQ(bar->close, 10.5);
    EXPECT_DOUBLE_EQ(bar->unadjustedClose, 10.5);
    EXPECT_DOUBLE_EQ(bar->adjustedClose, 10.4);
    EXPECT_DOUBLE_EQ(bar->volume, 1000);
}

TEST(HistoricBarParseTest, AnEmptyColumnShiftsTheLaterValuesLeft) {
    auto bar = ParseHistoricBarLine(L"2020-01-02,,12,8,11,500", kLayoutWebHistory);
    EXPECT_DOUBLE_EQ(bar->open, 12);
    EXPECT_DOUBLE_EQ(bar->high, 8);
    EXPECT_DOUBLE_EQ(bar->low, 11);
    EXPECT_DOUBLE_EQ(bar->close, 500);
    EXPECT_DOUBLE_EQ(bar->volume, 0);
}

TEST(HistoricBarParseTest, UnknownLayoutsAndUnreadableDatesGiveNoDay) {
    EXPECT_EQ(ParseHistoricBarLine(L"2020-01-02,1,2,3,4,5,6", 99)->day, 0);
    EXPECT_LE(ParseHistoricBarLine(L"Date,Open,High,Low,Close,Adj Close,Volume", kLayoutGenericCsv)->day, 0);
}

TEST(HistoricBarParseTest, TiingoAndBondLayouts) {
    auto tiingo = ParseHistoricBarLine(L"2020-01-02,10.5,11,9,10,1000,10.4,11.1,9.1,10.1,990,0.2,2",
                                       kLayoutTiingoDaily);
    EXPECT_DOUBLE_EQ(tiingo->close, 10.5);
    EXPECT_DOUBLE_EQ(tiingo->open, 10);
    EXPECT_DOUBLE_EQ(tiingo->adjustedVolume, 990);
    EXPECT_DOUBLE_EQ(tiingo->dividend, 0.2);
    EXPECT_DOUBLE_EQ(tiingo->splitFactor, 2);
    auto bond = ParseHistoricBarLine(L"2020-01-02,99.5,4.25,300", kLayoutEodhdBond);
    EXPECT_DOUBLE_EQ(bond->close, 99.5);
    EXPECT_DOUBLE_EQ(bond->yield, 4.25);
    EXPECT_DOUBLE_EQ(bond->volume, 300);
}

TEST(HistoricBarParseTest, NarrowLinesReadAsTheWideParserReadsThem) {
    const struct {
        const char* line;
        std::int32_t layout;
    } cases[] = {
        {"2024-03-28,171.75,172.23,170.51,171.48,171.2,65672700", kLayoutEodhdDaily},  // the direct path
        {"2024-03-28,171.75,172.23,170.51,171.48,65672700", kLayoutEodhdSplitAdjusted},
        {"2024-03-28,4.25,1200", kLayoutEodhdBond},
        {"2024-03-28,1,5,3,4,4,10", kLayoutGenericCsv},                          // low above high: swapped
        {"2024-03-28,,172.23,170.51,171.48,171.2,65672700", kLayoutEodhdDaily},  // an empty field
        {"03/28/2024,1,2,0.5,1.5,1.5,100", kLayoutEodhdDaily},                   // another date form
        {"2024-03-28,1e2,2,0.5,1.5,abc,100", kLayoutEodhdDaily},                 // text in a number field
        {"2024-03-28,1,2,0.5,1.5,1.5", kLayoutEodhdDaily},                       // a field short
        {"1711632600,0,\"2024-03-28 13:30:00\",100,101,99,100.5,1000", kLayoutEodhdIntraday},
        {"BRK/B,2024-03-28,10,9,11,10.5,10.4,1000", kCsvLayoutFmpBulk},  // a symbol first
        {"BRK/B,2024-03-28,10,9,11,10.5,10.4", kCsvLayoutFmpBulk},
    };
    for (const auto& c : cases) {
        const auto narrow = ParseHistoricBarLine(std::string_view(c.line), c.layout);
        const auto wide = ParseHistoricBarLine(CString(std::string(c.line)), c.layout);
        EXPECT_EQ(narrow->day, wide->day) << c.line;
        EXPECT_EQ(narrow->symbol, wide->symbol) << c.line;
        EXPECT_DOUBLE_EQ(narrow->dateTime, wide->dateTime) << c.line;
        for (auto field : {&CHistoricBar::open, &CHistoricBar::high, &CHistoricBar::low, &CHistoricBar::close,
                           &CHistoricBar::adjustedClose, &CHistoricBar::unadjustedClose,
                           &CHistoricBar::volume, &CHistoricBar::yield, &CHistoricBar::intervalVolume})
            EXPECT_DOUBLE_EQ((*narrow).*field, (*wide).*field) << c.line;
    }
    // A line of FMP's bulk file reads as its row: low before high, the close after the unadjusted one.
    const auto bulk =
        ParseHistoricBarLine(std::string_view("AAPL,2024-03-28,10,9,11,10.5,10.4,1000"), kCsvLayoutFmpBulk);
    EXPECT_EQ(bulk->symbol, CString(L"AAPL"));
    EXPECT_EQ(bulk->day, 45379);
    EXPECT_DOUBLE_EQ(bulk->low, 9);
    EXPECT_DOUBLE_EQ(bulk->high, 11);
    EXPECT_DOUBLE_EQ(bulk->unadjustedClose, 10.5);
    EXPECT_DOUBLE_EQ(bulk->close, 10.4);
    EXPECT_DOUBLE_EQ(bulk->volume, 1000);
}

}  // namespace
