#include <gtest/gtest.h>

#include <cstring>

#include "engine/model/intraday_day/intraday_day.h"
#include "engine/model/intraday_day/intraday_day_block.h"

namespace {

constexpr std::int32_t kDay = 46000;

double At(std::int32_t hhmm, int second = 0) {
    return kDay + (hhmm / 100 * 60 + hhmm % 100) / 1440.0 + second / 86400.0;
}

// A live, rebased day with ticks at 09:30, 09:30:30, 09:31 and 09:33.
std::unique_ptr<CIntradayDay> LiveDay() {
    CIntradayDay empty(kDay);
    empty.live = true;
    auto day = CIntradayDay::Copy(empty, true);
    day->AddTick(At(930), 10.0, 1000);
    day->AddTick(At(930, 30), 10.5, 1500);
    day->AddTick(At(931), 10.2, 1800);
    day->AddTick(At(933), 10.1, 2000);
    return day;
}

TEST(IntradayDaySlotsTest, ReferenceTimeAlignsTheGrid) {
    CIntradayDaySlots fiveMinutes(5, 932);
    EXPECT_EQ(fiveMinutes.SlotCount(), 288);
    EXPECT_EQ(fiveMinutes.TimeOfSlot(0), 2);
    EXPECT_EQ(fiveMinutes.TimeOfSlot(1), 7);
    EXPECT_EQ(fiveMinutes.TimeOfSlot(2), 12);
    EXPECT_EQ(fiveMinutes.TimeOfSlot(12), 102);
    EXPECT_EQ(fiveMinutes.TimeOfSlot(288), 2400);
    CIntradayDaySlots oneMinute(1, 932);
    EXPECT_EQ(oneMinute.SlotCount(), 1440);
    EXPECT_EQ(oneMinute.TimeOfSlot(61), 101);
    EXPECT_EQ(CIntradayDaySlots(7, 0).SlotCount(), 206);
    EXPECT_EQ(ParseHhmm(L"093", 0, false), 0);
    EXPECT_EQ(ParseHhmm(L"0000", 930, true), 930);
}

TEST(IntradayDayTest, TicksOpenAndFillBars) {
    auto day = LiveDay();
    const std::int32_t bar930 = 570;
    EXPECT_EQ(day->first, 0);
    EXPECT_EQ(day->last, 573);
    EXPECT_EQ(day->closedBars, 2);  // three bars opened from -1
    EXPECT_DOUBLE_EQ(day->bars[bar930].open, 10.0);
    EXPECT_DOUBLE_EQ(day->bars[bar930].close, 10.5);
    EXPECT_DOUBLE_EQ(day->bars[bar930].high, 10.5);
    EXPECT_DOUBLE_EQ(day->bars[bar930].volume, 1500);
    EXPECT_DOUBLE_EQ(day->bars[bar930 + 1].volume, 300);
    // A request for a bar after the last bar with data answers the last close, volume 0.
    double value = 0;
    ASSERT_TRUE(day->AnswerValue(5012, 1000, 1, 0, value));
    EXPECT_DOUBLE_EQ(value, 10.1);
    ASSERT_TRUE(day->AnswerValue(5008, 932, 1, 0, value));
    EXPECT_DOUBLE_EQ(value, 0);
    ASSERT_TRUE(day->AnswerValue(80006, 932, 1, 0, value));
    EXPECT_DOUBLE_EQ(value, 932);
}

TEST(IntradayDayTest, RunningVolumeBelowThePriorDaysGivesTheWholeRunningVolume) {
    CIntradayDay empty(kDay);
    auto day = CIntradayDay::Copy(empty, true);
    day->priorDayRunningVolume = 5000;
    day->AddTick(At(930), 10.0, 1200);
    EXPECT_DOUBLE_EQ(day->bars[570].volume, 1200);
    day->priorDayRunningVolume = 0;
}

TEST(IntradayDayTest, GroupsOneMinuteBarsIntoLongerOnes) {
    auto day = LiveDay();
    CIntradayDaySlots five(5, 0);
    auto grouped = CIntradayDay::Group(*day, five);
    const std::int32_t bar = 930 / 100 * 12 + 30 / 5;  // 09:30 on the 5-minute grid
    ASSERT_TRUE(grouped->present[bar]);
    EXPECT_DOUBLE_EQ(grouped->bars[bar].open, 10.0);
    EXPECT_DOUBLE_EQ(grouped->bars[bar].close, 10.1);
    EXPECT_DOUBLE_EQ(grouped->bars[bar].high, 10.5);
    EXPECT_DOUBLE_EQ(grouped->bars[bar].volume, 2000);
}

TEST(IntradayDayBlockTest, BlockStartsWithTheArchiveHeaderAndReadsBackEqual) {
    auto day = LiveDay();
    day->CloseDay();
    auto compact = CIntradayDay::Copy(*day, false);
    // The live grid starts at midnight; the stored form ends at the closed day's last bar.
    EXPECT_EQ(compact->first, 0);
    EXPECT_EQ(compact->barCount, 575);
    const std::string block = SaveIntradayDayBlock(*compact);
    ASSERT_GE(block.size(), 45u);
    std::uint64_t length = 0;
    std::memcpy(&length, block.data(), 8);
    EXPECT_EQ(length, 22u);
    EXPECT_EQ(block.substr(8, 22), "serialization::archive");
    EXPECT_EQ(static_cast<unsigned char>(block[30]), 20);
    EXPECT_EQ(block[31], 0);
    EXPECT_EQ(block.substr(32, 4), std::string("\x04\x04\x04\x08", 4));

    CIntradayDay loaded;
    ASSERT_TRUE(LoadIntradayDayBlock(block, loaded));
    EXPECT_EQ(loaded.first, compact->first);
    EXPECT_EQ(loaded.last, compact->last);
    EXPECT_EQ(loaded.lastClosed, compact->lastClosed);
    EXPECT_EQ(loaded.day, kDay);
    EXPECT_EQ(loaded.closedBars, compact->closedBars);
    ASSERT_EQ(loaded.barCount, compact->barCount);
    for (std::int32_t i = 0; i < loaded.barCount; ++i) {
        EXPECT_EQ(loaded.present[i], compact->present[i]) << i;
        EXPECT_DOUBLE_EQ(loaded.bars[i].close, compact->bars[i].close) << i;
        EXPECT_DOUBLE_EQ(loaded.bars[i].runningVolume, compact->bars[i].runningVolume) << i;
    }
    EXPECT_EQ(SaveIntradayDayBlock(loaded), block);
    loaded.ComputeStatistics();
    EXPECT_EQ(loaded.BarTime(570), 930);
}

TEST(IntradayDayBlockTest, ForeignOrDamagedBlocksAreRefused) {
    auto day = LiveDay();
    const std::string good = SaveIntradayDayBlock(*CIntradayDay::Copy(*day, false));
    struct Case {
        const char* name;
        std::size_t at;
        std::string bytes;
        DayBlockError error;
        const char* detail;
    };
    const Case cases[] = {
        {"version 21", 30, std::string("\x15\x00", 2), DayBlockError::UnsupportedVersion, ""},
        {"long of 8 bytes", 33, "\x08", DayBlockError::IncompatibleFormat, "size of long"},
        {"other signature", 8, "S", DayBlockError::InvalidSignature, ""},
        {"byte order", 36, std::string("\x00\x00\x00\x01", 4), DayBlockError::IncompatibleFormat,
         "endian setting"},
        {"class version 1", 41, "\x01", DayBlockError::UnsupportedClassVersion, ""},
        {"huge bar count", 61, std::string("\xff\xff\xff\x3f", 4), DayBlockError::ShortInput, "bar count"},
    };
    for (const Case& c : cases) {
        std::string block = good;
        block.replace(c.at, c.bytes.size(), c.bytes);
        CIntradayDay loaded;
        const CDayBlockResult result = LoadIntradayDayBlock(block, loaded);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        EXPECT_EQ(loaded.barCount, 1440) << c.name;  // untouched
    }
    CIntradayDay loaded;
    EXPECT_EQ(LoadIntradayDayBlock(std::string_view(good).substr(0, good.size() - 3), loaded).error,
              DayBlockError::ShortInput);
}

TEST(IntradayDayTest, CsvLinesOfTheCompletedBars) {
    auto day = LiveDay();
    std::string csv;
    day->AppendCsv(csv);
    // 2025-12-09 is day 46000; the bar in progress (09:33) is not written yet.
    EXPECT_EQ(csv,
              "2025-12-09 09:30, 10.00000, 10.50000,10.00000,10.50000,1500\n"
              "2025-12-09 09:31, 10.20000, 10.20000,10.20000,10.20000,300\n");
}

}  // namespace
