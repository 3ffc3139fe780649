#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/historic/intraday/intraday_array.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/text_convert.h"

namespace {

using jov::test::CMemoryRequest;

constexpr double kDay = 46000;
constexpr LONG kEodhd = 16;

double At(int hhmm, int second = 0) {
    return kDay + (hhmm / 100 * 60 + hhmm % 100) / 1440.0 + second / 86400.0;
}

class IntraDayArrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::path(std::getenv("JOV_HOME")) / "intra";
        std::filesystem::create_directories(folder_);
        settings_.strings[56] = CString(jov::WideFromUtf8(folder_.string()).c_str());
    }
    void Tick(CIntraDayArray& array, double time, double price, double runningVolume) {
        array.AddTick(time, price - 0.01, price + 0.01, 100, 200, price, 10, runningVolume, 0, 0, 0, 0, 0, 0);
    }
    // The answer of one field at an offset.
    CMemoryRequest::Cell Ask(CIntraDayArray& array, LONG id, LONG offset) {
        CMemoryRequest request(L"AAPL", kEodhd, {id});
        request.SetRowParam(1, offset);
        array.ExportToRequest(request, 1);
        return request.Answer(1);
    }
    void WriteLog(const std::string& text) {
        std::ofstream(folder_ / "EODHD AAPL.csv", std::ios::binary) << text;
    }

    jov::test::CFakeQuoteSettings settings_;
    std::filesystem::path folder_;
};

TEST_F(IntraDayArrayTest, EveryTickIsARecordWhenTheIntervalIsZero) {
    settings_.longs[29] = 0;
    CIntraDayArray array(L"AAPL", kEodhd);
    Tick(array, At(930), 10.0, 1000);
    Tick(array, At(930, 5), 10.5, 1600);
    Tick(array, At(930, 9), 10.25, 1500);  // a running volume that went back
    EXPECT_EQ(array.Held(), 3);
    EXPECT_DOUBLE_EQ(Ask(array, 5006, 0).d, 10.25);
    EXPECT_DOUBLE_EQ(Ask(array, 5008, 0).d, 0);
    EXPECT_DOUBLE_EQ(Ask(array, 5008, -1).d, 600);
    EXPECT_DOUBLE_EQ(Ask(array, 5010, -1).d, 0.5);
    EXPECT_DOUBLE_EQ(Ask(array, 5001, -2).d, At(930));
    EXPECT_DOUBLE_EQ(Ask(array, 5004, 0).d, 100);
}

TEST_F(IntraDayArrayTest, TicksOfOneSlotMakeOneBar) {
    settings_.longs[29] = 5;
    CIntraDayArray array(L"AAPL", kEodhd);
    Tick(array, At(931), 10.0, 1000);
    Tick(array, At(933), 10.8, 1300);
    Tick(array, At(934), 10.4, 1400);
    Tick(array, At(936), 10.6, 1500);
    EXPECT_EQ(array.Held(), 2);
    EXPECT_DOUBLE_EQ(Ask(array, 5011, -1).d, 10.0);
    EXPECT_DOUBLE_EQ(Ask(array, 5012, -1).d, 10.4);
    EXPECT_DOUBLE_EQ(Ask(array, 5013, -1).d, 10.8);
    EXPECT_DOUBLE_EQ(Ask(array, 5014, -1).d, 10.0);
    // A bar is labelled with its end time.
    EXPECT_NEAR(Ask(array, 5001, -1).d, At(935), 1e-9);
    EXPECT_NEAR(Ask(array, 5001, 0).d, At(940), 1e-9);
}

TEST_F(IntraDayArrayTest, TheReferenceTimeAlignsTheBars) {
    settings_.longs[29] = 5;
    settings_.strings[239] = L"0932";
    CIntraDayArray array(L"AAPL", kEodhd);
    Tick(array, At(932, 30), 10.0, 1000);
    Tick(array, At(937), 10.5, 1100);
    Tick(array, At(937, 1), 10.7, 1200);
    EXPECT_EQ(array.Held(), 2);
    // Bars end on minutes 2, 7, 12 ... past the hour.
    EXPECT_NEAR(Ask(array, 5001, -1).d, At(937), 1e-9);
    EXPECT_DOUBLE_EQ(Ask(array, 5012, -1).d, 10.5);
    EXPECT_NEAR(Ask(array, 5001, 0).d, At(942), 1e-9);
}

TEST_F(IntraDayArrayTest, AFullRingOverwritesItsOldestRecord) {
    CIntraDayArray array(L"AAPL", kEodhd);
    ASSERT_EQ(array.Capacity(), 1000);
    for (int i = 0; i < 1001; ++i) Tick(array, At(900) + i / 86400.0, 10.0 + i, 1000.0 + i);
    EXPECT_EQ(array.Held(), 1000);
    EXPECT_DOUBLE_EQ(Ask(array, 5019, 0).d, -999);
    EXPECT_DOUBLE_EQ(Ask(array, 5006, 0).d, 1010.0);
    EXPECT_DOUBLE_EQ(Ask(array, 5006, -999).d, 11.0);
    const CMemoryRequest::Cell beyond = Ask(array, 5006, -1000);
    EXPECT_EQ(beyond.kind, CMemoryRequest::Cell::kShort);
    EXPECT_EQ(beyond.i, 3);
}

TEST_F(IntraDayArrayTest, AReaderSeesTheRingsPlaceAndRoundsAsItStands) {
    CIntraDayArray array(L"AAPL", kEodhd);
    const auto read = [&array] {
        CIntraDayRing seen;
        std::vector<double> prices;
        array.ReadRing([&](const CIntraDayRing& ring) {
            seen = ring;
            for (std::int32_t i = 0; i < ring.capacity; ++i) prices.push_back(ring.records[i].price);
        });
        return std::pair{seen, prices};
    };
    auto [empty, none] = read();
    EXPECT_EQ(empty.capacity, 1000);
    EXPECT_EQ(empty.next, 0);
    EXPECT_EQ(empty.wraps, 0);
    // Tick i has the price 10 + i: after 1,003 ticks the ring went round once and tick 1,002
    // sits at index 2, the one written 1,000 ticks before it (tick 2) overwritten there.
    for (int i = 0; i < 1003; ++i) Tick(array, At(900) + i / 86400.0, 10.0 + i, 1000.0 + i);
    auto [ring, prices] = read();
    EXPECT_EQ(ring.capacity, 1000);
    EXPECT_EQ(ring.next, 3);
    EXPECT_EQ(ring.wraps, 1);
    ASSERT_EQ(prices.size(), 1000u);
    EXPECT_DOUBLE_EQ(prices[2], 1012.0);
    EXPECT_DOUBLE_EQ(prices[3], 13.0) << "the oldest entry still held";
    EXPECT_DOUBLE_EQ(ring.records[2].bid, 1011.99);
    EXPECT_EQ(ring.records[2].bidSize, 100);
}

TEST_F(IntraDayArrayTest, OneRequestAnswersEveryRowAtTheFirstRowsOffset) {
    CIntraDayArray array(L"AAPL", kEodhd);
    Tick(array, At(930), 10.0, 1000);
    Tick(array, At(931), 11.0, 1100);
    CMemoryRequest request(L"AAPL", kEodhd, {5006, 5009, 6000}, 1002);
    request.SetRowParam(1, -1);
    EXPECT_EQ(array.ExportToRequest(request, 1), 3);
    EXPECT_DOUBLE_EQ(request.Answer(1).d, 10.0);
    EXPECT_DOUBLE_EQ(request.Answer(2).d, 1000);
    EXPECT_EQ(request.Answer(3).kind, CMemoryRequest::Cell::kInt);  // left unanswered
}

TEST_F(IntraDayArrayTest, TickLogReadsBackAndKeepsItsBackup) {
    settings_.longs[55] = 1;
    {
        CIntraDayArray array(L"AAPL", kEodhd);
        Tick(array, At(930), 10.0, 1000);
        Tick(array, At(931), 10.5, 1200);
        array.WriteTickLog();
        Tick(array, At(932), 10.75, 1300);
        array.WriteTickLog();
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "EODHD AAPL.bak"));
    CIntraDayArray loaded(L"AAPL", kEodhd);
    loaded.LoadTickLog();
    ASSERT_EQ(loaded.Held(), 3);
    EXPECT_DOUBLE_EQ(Ask(loaded, 5006, 0).d, 10.75);
    EXPECT_DOUBLE_EQ(Ask(loaded, 5006, -2).d, 10.0);
    EXPECT_DOUBLE_EQ(Ask(loaded, 5009, 0).d, 1300);
    EXPECT_NEAR(Ask(loaded, 5001, -1).d, At(931), 1e-6);  // six decimals in the file
    CIntraDayArray slash(L"BRK/B", kEodhd);
    EXPECT_EQ(std::filesystem::path(jov::Utf8FromWide(slash.TickLogPath().GetString())).filename(),
              "EODHD BRK{B.csv");
}

TEST_F(IntraDayArrayTest, OlderHeaderOrderAndShortLines) {
    WriteLog(
        "Time, Excel Time, Bid, Ask, Bid Size, Ask Size, Price, Size, Change, Volume, Total Volume, Open, "
        "Close, High, Low\n"
        "x, 46000.5, 1, 2, 3, 4, 20, 5, 0, 0, 900, 19, 20, 21\n"  // 13 commas: skipped
        "x, 46000.4, 1, 2, 3, 4, 10, 5, 0, 0, 800, 9, 10, 12, 8\n");
    CIntraDayArray array(L"AAPL", kEodhd);
    array.LoadTickLog();
    ASSERT_EQ(array.Held(), 1);
    EXPECT_DOUBLE_EQ(Ask(array, 5011, 0).d, 9);
    EXPECT_DOUBLE_EQ(Ask(array, 5012, 0).d, 10);
    EXPECT_DOUBLE_EQ(Ask(array, 5013, 0).d, 12);
    EXPECT_DOUBLE_EQ(Ask(array, 5014, 0).d, 8);
    WriteLog("Time, Price\nx, 46000.4, 1, 2, 3, 4, 10, 5, 0, 0, 800, 9, 10, 12, 8\n");
    CIntraDayArray other(L"AAPL", kEodhd);
    other.LoadTickLog();
    EXPECT_EQ(other.Held(), 0);
}

}  // namespace
