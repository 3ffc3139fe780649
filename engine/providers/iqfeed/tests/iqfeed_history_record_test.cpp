// Reading IQFeed history records from a receive buffer, whole and cut.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_history_record.h"

namespace {

constexpr double kMarch1st2024 = 45352.0;
constexpr double kMinute = 1.0 / 1440.0;

std::string ReadFixture(const char* name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/iqfeed/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ExpectedBar {
    std::int32_t format;
    double dateTime, high, low, open, close, volume;
    std::int32_t periodVolume;
    double intervalVolume;
    std::int32_t count;
};

TEST(IQFeedHistoryRecord, RecordsOfAReplyOneAfterTheOther) {
    const std::string reply = ReadFixture("history_interval.txt");
    ASSERT_FALSE(reply.empty());
    const ExpectedBar expected[] = {
        {kIQFeedIntervalRecord, kMarch1st2024 + (9 * 60 + 31) * kMinute, 186.10, 185.90, 186.00, 186.05,
         123456, 1500, 0, 0},
        // No trade in the minute: flat at the close.
        {kIQFeedIntervalRecord, kMarch1st2024 + (9 * 60 + 32) * kMinute, 186.05, 186.05, 186.05, 186.05, 0, 0,
         0, 0},
        {kIQFeedDailyBarRecord, kMarch1st2024, 188.38, 185.18, 185.50, 185.85, 5103242, 0, 0, 0},
    };
    int position = 0;
    for (const ExpectedBar& e : expected) {
        SCOPED_TRACE(position);
        auto bar = ParseIQFeedHistoryLine(reply.data(), position, static_cast<int>(reply.size()), e.format);
        ASSERT_FALSE(bar->incomplete);
        EXPECT_NEAR(bar->dateTime, e.dateTime, 1e-7);
        EXPECT_EQ(bar->day, static_cast<std::int32_t>(kMarch1st2024));
        EXPECT_DOUBLE_EQ(bar->high, e.high);
        EXPECT_DOUBLE_EQ(bar->low, e.low);
        EXPECT_DOUBLE_EQ(bar->open, e.open);
        EXPECT_DOUBLE_EQ(bar->close, e.close);
        EXPECT_DOUBLE_EQ(bar->volume, e.volume);
        EXPECT_EQ(bar->periodVolume, e.periodVolume);
        EXPECT_DOUBLE_EQ(bar->intervalVolume, e.intervalVolume);
        EXPECT_EQ(bar->count, e.count);
    }
    EXPECT_EQ(position, static_cast<int>(reply.size())) << "every record is read up to its line feed";
}

TEST(IQFeedHistoryRecord, ADailyRecordKeepsOpenInterestAndCount) {
    const std::string line = "LM,2024-03-01 00:00:00,10,9,9.5,9.8,5000,321,17\n";
    int position = 0;
    auto bar =
        ParseIQFeedHistoryLine(line.data(), position, static_cast<int>(line.size()), kIQFeedDailyBarRecord);
    EXPECT_DOUBLE_EQ(bar->intervalVolume, 321);
    EXPECT_EQ(bar->count, 17);
    EXPECT_EQ(bar->day, static_cast<std::int32_t>(kMarch1st2024));
}

TEST(IQFeedHistoryRecord, ATickRecordFillsTheTickFields) {
    const std::string line =
        "LH,2024-03-01 09:30:00.250000,185.5,100,1000,185.49,185.51,4567,C,11,3D,1,20240301,\r\n";
    int position = 0;
    auto bar =
        ParseIQFeedHistoryLine(line.data(), position, static_cast<int>(line.size()), kIQFeedTickRecord);
    ASSERT_FALSE(bar->incomplete);
    EXPECT_NEAR(bar->dateTime, kMarch1st2024 + (9 * 60 + 30) * kMinute + 0.25 / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(bar->adjustedLow, 185.5);
    EXPECT_EQ(bar->lastSize, 100);
    EXPECT_DOUBLE_EQ(bar->volume, 1000);
    EXPECT_DOUBLE_EQ(bar->adjustedClose, 185.49);
    EXPECT_DOUBLE_EQ(bar->adjustedHigh, 185.51);
    EXPECT_EQ(bar->tickId, 4567);
    EXPECT_EQ(bar->code, L'C');
    EXPECT_EQ(bar->tradeMarketCenter, 11);
    EXPECT_EQ(bar->tradeConditions, CString(L"3D"));
    EXPECT_EQ(bar->tradeAggressor, 1);
    EXPECT_EQ(bar->dayCode, 20240301);
    EXPECT_EQ(position, static_cast<int>(line.size()));
}

TEST(IQFeedHistoryRecord, ARecordCutAnywhereIsReadAgainFromItsStart) {
    const std::string reply = ReadFixture("history_interval.txt");
    const int secondRecord = static_cast<int>(reply.find('\n')) + 1;
    const int secondEnd = static_cast<int>(reply.find('\n', secondRecord));
    // The first record is complete in every cut; the second is cut at every byte before its line
    // feed, its volume field included.
    for (int received = secondRecord; received <= secondEnd; ++received) {
        SCOPED_TRACE(received);
        int position = secondRecord;
        auto bar = ParseIQFeedHistoryLine(reply.data(), position, received, kIQFeedIntervalRecord);
        EXPECT_TRUE(bar->incomplete);
        EXPECT_EQ(position, secondRecord);
    }
    const std::string cutInVolume = "LH,2024-03-01 09:31:00,186.10,185.90,186.00,186.05,1234";
    int position = 0;
    EXPECT_TRUE(ParseIQFeedHistoryLine(cutInVolume.data(), position, static_cast<int>(cutInVolume.size()),
                                       kIQFeedIntervalRecord)
                    ->incomplete);
    EXPECT_EQ(position, 0);
}

TEST(IQFeedHistoryRecord, AShortLineEndsItsRecordWithoutTakingTheNext) {
    const std::string reply = "LH,2024-03-01 09:31:00,186.10\nLH,2024-03-01 09:32:00,1,1,1,1,10,10,\n";
    int position = 0;
    auto first =
        ParseIQFeedHistoryLine(reply.data(), position, static_cast<int>(reply.size()), kIQFeedIntervalRecord);
    EXPECT_FALSE(first->incomplete);
    EXPECT_DOUBLE_EQ(first->high, 186.10);
    EXPECT_EQ(position, static_cast<int>(reply.find('\n')) + 1);
    auto second =
        ParseIQFeedHistoryLine(reply.data(), position, static_cast<int>(reply.size()), kIQFeedIntervalRecord);
    EXPECT_EQ(second->periodVolume, 10);
}

}  // namespace
