#include "common/settings/settings_counters.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <thread>
#include <vector>

namespace {

// A request array of a given number of field rows that records its answer cells and, as the
// real one, writes nothing outside its rows.
struct FakeRequestArray {
    explicit FakeRequestArray(int rows) : rowCount(rows) {}
    struct Cell {
        bool isInt = false;
        double value = 0;
    };
    void SetAnswerInt(int row, long value) {
        if (row >= 1 && row <= rowCount) cells[row] = {true, static_cast<double>(value)};
    }
    void SetAnswerNumber(int row, double value) {
        if (row >= 1 && row <= rowCount) cells[row] = {false, value};
    }
    int rowCount;
    std::map<int, Cell> cells;
};

FakeRequestArray Answer(const CSettingsCounters& counters, int rows = 71) {
    FakeRequestArray request(rows);
    AnswerSettingsCounters(counters, request);
    return request;
}

TEST(SettingsCounters, AnswersSeventyOneRowsRightAfterStartUp) {
    CSettingsCounters counters;
    const FakeRequestArray request = Answer(counters);
    ASSERT_EQ(request.cells.size(), 71u);
    for (int row = 1; row <= 71; ++row) {
        const auto& cell = request.cells.at(row);
        EXPECT_EQ(cell.isInt, row <= 3) << "row " << row;
        EXPECT_EQ(cell.value, row <= 3 ? 0.0 : 2.0) << "row " << row;
    }
    EXPECT_EQ(counters.firstFlag, 1);
    EXPECT_EQ(counters.secondFlag, 0);
}

// The rows whose answer differs between two snapshots.
std::vector<int> ChangedRows(const FakeRequestArray& before, const FakeRequestArray& after) {
    std::vector<int> rows;
    for (const auto& [row, cell] : after.cells) {
        if (before.cells.at(row).value != cell.value) rows.push_back(row);
    }
    return rows;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) rows.push_back(row);
    return rows;
}

TEST(SettingsCounters, BumpsTheRowsOfEachSource) {
    struct Case {
        int source;
        std::vector<int> rows;
    };
    std::vector<int> all = Range(5, 26);
    for (int row : Range(28, 65)) all.push_back(row);
    for (int row : Range(66, 71)) all.push_back(row);
    const Case cases[] = {
        {7, {11}},        {22, {26}},       {1001, {28}},     {1002, {17, 29}}, {1003, {11, 30}},
        {1004, {12, 31}}, {1005, {13, 32}}, {1006, {10, 33}}, {1037, {64}},     {2000, {}},
        {2001, {66}},     {2005, {70}},     {1038, {}},       {23, {}},         {1000, {}},
        {2006, {}},       {-1, {}},         {0, all},
    };
    for (const Case& c : cases) {
        CSettingsCounters counters;
        const FakeRequestArray before = Answer(counters);
        BumpSettingsCounter(counters, c.source);
        EXPECT_EQ(ChangedRows(before, Answer(counters)), c.rows) << "source " << c.source;
    }
}

TEST(SettingsCounters, DefaultSourceRowsFollowTheDefaultIds) {
    CSettingsCounters counters;
    counters.SetDefaultRealtimeSource(7);
    counters.SetDefaultHistoricSource(1003);
    BumpSettingsCounter(counters, 1003);
    FakeRequestArray request = Answer(counters);
    EXPECT_EQ(request.cells[4].value, 3.0) << "the counter of source 7";
    EXPECT_EQ(request.cells[27].value, 3.0) << "the counter of source 1003";

    // A default name that matched nothing leaves -1, which names no counter.
    counters.SetDefaultRealtimeSource(-1);
    counters.SetDefaultHistoricSource(-1);
    request = Answer(counters);
    EXPECT_EQ(request.cells[4].value, 0.0);
    EXPECT_EQ(request.cells[27].value, 0.0);

    for (int outside : {23, 140, 1000000}) {
        counters.SetDefaultRealtimeSource(outside);
        EXPECT_EQ(Answer(counters).cells[4].value, 0.0) << outside;
    }
    for (int outside : {999, 1039, 2000}) {
        counters.SetDefaultHistoricSource(outside);
        EXPECT_EQ(Answer(counters).cells[27].value, 0.0) << outside;
    }
}

TEST(SettingsCounters, ChangeCountsAnswerAsIntegers) {
    CSettingsCounters counters;
    counters.AddHistoricalDataChange();
    counters.AddSettingsChange();
    counters.AddSettingsChange();
    counters.AddGeneralPreferencesChange();
    const FakeRequestArray request = Answer(counters);
    EXPECT_EQ(request.cells.at(1).value, 1.0);
    EXPECT_EQ(request.cells.at(2).value, 1.0);
    EXPECT_EQ(request.cells.at(3).value, 2.0);
}

TEST(SettingsCounters, AShortRequestReceivesItsRowsOnly) {
    CSettingsCounters counters;
    const FakeRequestArray request = Answer(counters, 10);
    EXPECT_EQ(request.cells.size(), 10u);
    EXPECT_EQ(request.cells.rbegin()->first, 10);
}

TEST(SettingsCounters, SlotsWrapAtTwoToThe32AndIgnoreIndexesOutsideTheBlock) {
    CSettingsCounters counters;
    for (std::uint32_t i = 0; i < 5; ++i) counters.Increment(5);
    EXPECT_EQ(counters.Get(5), 7u);
    EXPECT_EQ(counters.Get(-1), 0u);
    EXPECT_EQ(counters.Get(CSettingsCounters::kSlotCount), 0u);
    counters.Increment(CSettingsCounters::kSlotCount);  // outside: ignored

    CSettingsCounters top;
    top.SetDefaultRealtimeSource(-2);  // 0xFFFFFFFE in slot 138
    top.Increment(CSettingsCounters::kDefaultRealtimeSourceSlot);
    EXPECT_EQ(top.Get(CSettingsCounters::kDefaultRealtimeSourceSlot), 0xFFFFFFFFu);
    top.Increment(CSettingsCounters::kDefaultRealtimeSourceSlot);
    EXPECT_EQ(top.Get(CSettingsCounters::kDefaultRealtimeSourceSlot), 0u) << "wraps at 2^32";
}

TEST(SettingsCounters, ConcurrentBumpsLoseNothing) {
    CSettingsCounters counters;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&counters] {
            for (int i = 0; i < 10000; ++i) BumpSettingsCounter(counters, 1003);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counters.Get(26), 2u + 80000u);
    EXPECT_EQ(counters.Get(7), 2u + 80000u);
}

}  // namespace

namespace {

TEST(SettingsCounters, AnswerRowsMapBackToTheirSlots) {
    const std::vector<std::pair<int, int>> rowToSlot = {{0, -1},  {1, 140},  {3, 142},  {4, 0},
                                                        {5, 1},   {26, 22},  {27, 23},  {28, 24},
                                                        {65, 61}, {66, 125}, {71, 130}, {72, -1}};
    for (const auto& [row, slot] : rowToSlot) EXPECT_EQ(SettingsCounterSlotOfRow(row), slot) << "row " << row;
}

TEST(SettingsCounters, AnswerNumbersBecomeCounters) {
    EXPECT_EQ(SettingsCounterFromAnswer(7.0), 7u);
    EXPECT_EQ(SettingsCounterFromAnswer(4294967295.0), 0xFFFFFFFFu);
    EXPECT_EQ(SettingsCounterFromAnswer(-1.0), 0xFFFFFFFFu) << "a wrapped integer count keeps its bits";
    EXPECT_EQ(SettingsCounterFromAnswer(12.75), 12u);
    EXPECT_EQ(SettingsCounterFromAnswer(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(SettingsCounterFromAnswer(std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(SettingsCounterFromAnswer(1e300), 0u);
}

// A client's copy reads a 71-row answer back into the engine's slots; rows the request lacks
// read as 0.
TEST(SettingsCounters, ReadAnswerFillsTheSlotsOfTheRowsAnswered) {
    struct NumberRows {
        int rows;
        double GetRowNumber(int row) const { return row <= rows ? 1000.0 + row : 0.0; }
    };
    CSettingsCounters client;
    client.ReadAnswer(NumberRows{71});
    for (int row = 1; row <= 71; ++row)
        EXPECT_EQ(client.Get(SettingsCounterSlotOfRow(row)), 1000u + row) << "row " << row;
    EXPECT_EQ(client.Get(CSettingsCounters::kDefaultRealtimeSourceSlot), 0u) << "not an answered slot";
    client.ReadAnswer(NumberRows{3});
    EXPECT_EQ(client.Get(CSettingsCounters::kSettingsChangeSlot), 1003u);
    EXPECT_EQ(client.Get(5), 0u);
}

}  // namespace
