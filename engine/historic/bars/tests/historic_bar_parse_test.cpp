// Provider history lines turned into bars by layout.

#include <gtest/gtest.h>

#include "engine/historic/bars/historic_bar_parse.h"

namespace {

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
    auto tiingo = ParseHistoricBarLine(L"2020-01-02,10.5,11,9,10,1000,10.4,11.1,9.1,10.1,990,0.2,2", kLayoutTiingoDaily);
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

}  // namespace
