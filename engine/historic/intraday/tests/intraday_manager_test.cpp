#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/client/request_array.h"
#include "engine/database/database.h"
#include "engine/database/field_answer.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_intra_ohlcv.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

constexpr int kEodhd = 16;

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())); }
double At(std::int32_t day, int hhmm) { return day + (hhmm / 100 * 60 + hhmm % 100) / 1440.0; }

// A completed day in its stored form with one bar a minute from `from` to `to` (HHMM), closes
// 10, 11, 12 ...
std::unique_ptr<CIntradayDay> StoredDay(std::int32_t number, int from, int to) {
    CIntradayDay empty(number);
    auto day = CIntradayDay::Copy(empty, true);
    double close = 10, volume = 0;
    for (int minute = from / 100 * 60 + from % 100; minute <= to / 100 * 60 + to % 100; ++minute) {
        volume += 100;
        day->AddTick(number + minute / 1440.0, close++, volume);
    }
    day->CloseDay();
    return CIntradayDay::Copy(*day, false);
}

class IntradayManagerTest : public ::testing::Test {
  protected:
    IntradayManagerTest() : manager_(7, L"AAPL", 1016, kEodhd, nullptr) {}
    void SetUp() override {
        folder_ = std::filesystem::path(std::getenv("JOV_HOME")) / "intra";
        settings_.strings[56] = CString(jov::WideFromUtf8(folder_.string()).c_str());
    }
    CFieldAnswer Ask(std::int32_t fieldId, std::int32_t day, std::int32_t time, std::int32_t interval = 1,
                     std::int32_t kind = 1) {
        CIntradayQuery query;
        query.day = day;
        query.kind = kind;
        CFieldAnswer answer;
        manager_.Answer(fieldId, time, interval, query, answer);
        return answer;
    }

    jov::test::CFakeQuoteSettings settings_;
    std::filesystem::path folder_;
    CIntradayManager manager_;
};

TEST_F(IntradayManagerTest, LongerIntervalsAreGroupedFromTheOneMinuteStore) {
    manager_.LoadDay(StoredDay(Today() - 1, 930, 944), 1);
    manager_.FinishLoad();
    CIntradayDayByInterval* five = manager_.GetDaysByInterval(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(manager_.Stores().size(), 2u);
    EXPECT_EQ(manager_.Stores().count(1), 1u);
    CIntradayDay* day = five->DayObject(Today() - 1);
    ASSERT_NE(day, nullptr);
    const std::int32_t bar = day->BarOfHhmm(935);
    EXPECT_DOUBLE_EQ(day->bars[bar].open, 15);
    EXPECT_DOUBLE_EQ(day->bars[bar].close, 19);
    EXPECT_DOUBLE_EQ(day->bars[bar].volume, 500);
    EXPECT_DOUBLE_EQ(Ask(80000, -1, 935, 5).value, 19);
}

TEST_F(IntradayManagerTest, AFetchedHistoryEndingYesterdayStartsAnEmptyLiveDay) {
    manager_.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    CIntradayDayByInterval* store = manager_.GetDaysByInterval(1);
    ASSERT_NE(store->LiveDay(), nullptr);
    EXPECT_EQ(store->LiveDayNumber(), Today());
    EXPECT_EQ(store->LiveDay()->LastBarIndex(), -1);
    EXPECT_TRUE(store->HasLiveDay());
}

TEST_F(IntradayManagerTest, TheFirstTickOfANewDayRollsTheLiveDayOver) {
    manager_.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    manager_.GetDaysByInterval(5);
    manager_.FeedTick(At(Today(), 930), 20, 3, 1000);
    manager_.FeedTick(At(Today(), 931), 21, 4, 1500);
    manager_.FeedTick(At(Today() + 1, 930), 22, 5, 200);
    for (std::int32_t minutes : {1, 5}) {
        CIntradayDayByInterval* store = manager_.GetDaysByInterval(minutes);
        EXPECT_EQ(store->LiveDayNumber(), Today() + 1) << minutes;
        ASSERT_TRUE(store->HoldsDay(Today())) << minutes;
        EXPECT_DOUBLE_EQ(store->DayObject(Today())->bars[store->DayObject(Today())->BarOfHhmm(931)].close, 21)
            << minutes;
    }
    // The new day's running volume starts below the closed day's last one (1500): its first
    // bar holds the whole running volume.
    CIntradayDay* live = manager_.GetDaysByInterval(1)->LiveDay();
    EXPECT_DOUBLE_EQ(live->bars[live->BarOfHhmm(930)].volume, 200);
    EXPECT_DOUBLE_EQ(manager_.FeedTick(At(Today() + 1, 932), 23, 6, 300), 18);
    EXPECT_DOUBLE_EQ(manager_.High(), 23);
    EXPECT_DOUBLE_EQ(manager_.Low(), 20);
}

TEST_F(IntradayManagerTest, DaysAndTimesAreFoundAcrossDays) {
    manager_.LoadDay(StoredDay(Today() - 3, 1550, 1559), 1);
    manager_.LoadDay(StoredDay(Today() - 1, 1550, 1559), 2);
    manager_.FinishLoad();
    manager_.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    manager_.FeedTick(At(Today(), 930), 50, 1, 100);
    manager_.FeedTick(At(Today(), 931), 51, 1, 200);
    // Day -1 is the newest day before the live one; -2 the one before it.
    EXPECT_DOUBLE_EQ(Ask(80000, -1, 1555).value, 15);
    EXPECT_DOUBLE_EQ(Ask(80000, -2, 1551).value, 11);
    // A time after the day's last bar answers from that bar, not from the next day's first.
    EXPECT_DOUBLE_EQ(Ask(80000, Today() - 3, 1605).value, 19);
    EXPECT_DOUBLE_EQ(Ask(80006, Today() - 3, 1605, 1, 3).value, 1559);  // among the bars with data
    // A day without bars falls back to the day before it.
    EXPECT_DOUBLE_EQ(Ask(80000, Today() - 2, 1552).value, 12);
    EXPECT_EQ(Ask(80000, -5, 1552).status, CFieldAnswer::kNotAsked);
    // Day and time 0: the live day's bar in progress.
    const CFieldAnswer live = Ask(80000, 0, 0);
    EXPECT_DOUBLE_EQ(live.value, 51);
    EXPECT_TRUE(manager_.GetDaysByInterval(1)->LiveDay()->requested);
}

TEST_F(IntradayManagerTest, RangeStatisticsWalkTheKeysOfTheRange) {
    manager_.LoadDay(StoredDay(Today() - 1, 1550, 1559), 1);
    manager_.FinishLoad();
    manager_.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    manager_.FeedTick(At(Today(), 930), 50, 1, 100);
    manager_.FeedTick(At(Today(), 931), 51, 1, 200);
    CIntradayQuery query;
    query.day = -1;
    query.rangeStartDay = -1;
    query.rangeStartTime = 1552;
    query.rangeEndDay = -1;
    query.rangeEndTime = 1556;
    CFieldAnswer highest;
    manager_.Answer(80008, 1556, 1, query, highest);
    EXPECT_DOUBLE_EQ(highest.value, 16);
    EXPECT_EQ(highest.status, 0);
    CFieldAnswer when;
    manager_.Answer(80014, 1556, 1, query, when);
    EXPECT_NEAR(when.value, At(Today() - 1, 1556), 1e-9);
    CFieldAnswer total;
    manager_.Answer(80021, 1556, 1, query, total);
    EXPECT_DOUBLE_EQ(total.value, 500);
    // A range that starts on the live day after its last bar.
    query.rangeStartDay = 0;
    query.rangeStartTime = 1000;
    query.rangeEndDay = 0;
    query.rangeEndTime = 1100;
    CFieldAnswer after;
    manager_.Answer(80008, 1100, 1, query, after);
    EXPECT_DOUBLE_EQ(after.value, 0);
    EXPECT_EQ(after.status, 206);
}

TEST_F(IntradayManagerTest, LiveDayCsvKeepsItsBackupAndWritesSlashesAsBraces) {
    settings_.longs[428] = 1;  // HINTRA_SAVERTCSV
    settings_.longs[55] = 1;   // MAKEBACKUPONSAVE
    CIntradayManager manager(8, L"BRK/B", 1016, kEodhd, nullptr);
    manager.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    manager.FeedTick(At(Today(), 930), 50, 1, 100);
    manager.FeedTick(At(Today(), 931), 51, 1, 200);
    manager.FeedTick(At(Today(), 932), 52, 1, 300);
    const std::filesystem::path csv(
        jov::Utf8FromWide(manager.GetDaysByInterval(1)->LiveCsvPath().GetString()));
    EXPECT_EQ(csv.parent_path(), folder_ / "Intraday");
    EXPECT_NE(csv.filename().string().find("_Intraday_BRK{B_"), std::string::npos) << csv;
    ASSERT_TRUE(std::filesystem::exists(csv));
    std::filesystem::path backup = csv;
    backup.replace_extension(".bak");
    ASSERT_TRUE(std::filesystem::exists(backup));
    std::ifstream in(csv);
    std::string header, first, second, third;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(header, "DateTime, Open, High, Low, Close, Volume");
    EXPECT_NE(first.find(" 09:30, 50.00000"), std::string::npos) << first;
    EXPECT_NE(second.find(" 09:31, 51.00000"), std::string::npos) << second;
    EXPECT_FALSE(std::getline(in, third));  // the bar in progress is not written
    std::ifstream previous(backup);
    std::string line;
    int lines = 0;
    while (std::getline(previous, line) && lines < 10) ++lines;
    EXPECT_EQ(lines, 2);  // the file as it was before the 09:32 bar opened
}

}  // namespace

namespace {

// The symbol's stored days read from its HistDataIntraday rows, then written for the grids
// into the positions database's IntraOHLCV table and selected back by key range.
TEST_F(IntradayManagerTest, StoredDaysLoadFromTheTableAndExportForTheGrids) {
    CVDBDatabase history;
    OpenLocalDatabase(&history, CString(), 1);
    ASSERT_TRUE(history.IsOpen());
    CVDBTableHistIntraday days(&history);
    {
        CVDBRecHistIntraday writer;
        writer.SetTable(&days);
        writer.SelectSymbol(7);
        for (std::int32_t back : {2, 1})
            ASSERT_TRUE(writer.StoreDay(*StoredDay(Today() - back, 1558, 1602), false));
        writer.ReleaseLock();
    }
    CVDBRecHistIntraday reader;
    reader.SetTable(&days);
    ASSERT_TRUE(reader.SelectSymbol(7));
    manager_.LoadDays(reader);
    reader.ReleaseLock();
    EXPECT_TRUE(manager_.IsLoaded());
    EXPECT_EQ(manager_.Count(), 2);
    EXPECT_EQ(manager_.FindDateIndex(Today() - 2), 1);
    EXPECT_DOUBLE_EQ(Ask(80000, -1, 1559).value, 11);

    CPositionsDatabase positions;
    ASSERT_TRUE(positions.Open(CString((folder_.string() + "/").c_str())));
    manager_.GetDaysByInterval(5);
    // Bars 15:58 to 16:02 on two days: 5 one-minute bars a day, two 5-minute bars.
    EXPECT_EQ(manager_.ExportToIntraOHLCV(*positions.IntraOHLCV(), 1), 2 * 5 + 2 * 2);
    CVDBRecIntraOHLCV rows;
    rows.SetTable(positions.IntraOHLCV());
    const std::int64_t from = CVDBRecHistIntraday::RowKey(7, Today() - 1);
    rows.SelectRange(from, from, 1, 1, nullptr, nullptr);
    ASSERT_EQ(rows.GetSelection()->Count(), 5);
    ASSERT_TRUE(rows.GoToSelectionItem(0));  // latest first
    EXPECT_DOUBLE_EQ(rows.Get(CVDBTableIntraOHLCV::kTimeRef), 1602);
    EXPECT_DOUBLE_EQ(rows.Get(CVDBTableIntraOHLCV::kClose), 14);
    rows.SelectRange(from, from, 1, 0, nullptr, nullptr);  // regular hours end at 15:59
    EXPECT_EQ(rows.GetSelection()->Count(), 2);
    EXPECT_EQ(manager_.ExportToIntraOHLCV(*positions.IntraOHLCV(), 0), 2 * 2 + 2 * 1);
}

}  // namespace

namespace {

// The live quote of the symbol is asked for through the engine's router: a quote request of
// the real-time source for the intraday close with the engine's own marker.
TEST_F(IntradayManagerTest, LiveQuoteIsAskedForThroughTheRouter) {
    CString symbol;
    LONG code = 0, source = 0, field = 0, marker = 0;
    RegisterIntradayStore([&](CRequestArray& request) {
        symbol = request.GetSymbol();
        code = request.GetRequestCode();
        source = request.GetSourceId();
        field = request.GetFieldId(1);
        marker = request.GetRowParam(1);
    });
    CIntradayManager manager(7, L" aapl\t", 1016, kEodhd, nullptr);
    manager.RequestLiveQuote();
    EXPECT_EQ(FindIntradayHistory(1001, L"AAPL"), nullptr);
    RegisterIntradayStore();
    EXPECT_EQ(symbol, CString(L"AAPL"));
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(source, kEodhd);
    EXPECT_EQ(field, 5012);
    EXPECT_EQ(marker, 999);
}

}  // namespace

namespace {

// A window walks the bars of a key kind from the first, or from the live day's newest.
TEST_F(IntradayManagerTest, BarsAreWalkedAcrossDays) {
    manager_.LoadDay(StoredDay(Today() - 1, 1558, 1559), 1);
    manager_.FinishLoad();
    manager_.SetLiveDay(StoredDay(Today() - 1, 930, 931));
    for (int minute = 0; minute < 3; ++minute)
        manager_.FeedTick(At(Today(), 930 + minute), 50.0 + minute, 1, 100.0 * (minute + 1));
    CIntradayDayByInterval* store = manager_.GetDaysByInterval(1);
    std::lock_guard<std::mutex> guard(store->Lock());
    CIntradayDayByInterval::CWalkBar bar;
    std::vector<int> seen;
    std::int32_t position = -1;
    while (store->NextBar(3, position, bar) && seen.size() < 10) seen.push_back(bar.hhmm);
    EXPECT_EQ(seen, (std::vector<int>{1558, 1559, 930, 931}));  // bars with data; 09:32 is still open
    position = -4;
    ASSERT_TRUE(store->NextBar(3, position, bar));
    EXPECT_EQ(bar.day, Today());
    EXPECT_EQ(bar.hhmm, 931);
    EXPECT_DOUBLE_EQ(bar.close, 51);
    position = -2;
    ASSERT_TRUE(store->NextBar(3, position, bar));
    EXPECT_EQ(bar.hhmm, 930);
    position = -3;
    EXPECT_FALSE(store->NextBar(3, position, bar));
}

}  // namespace

namespace {

// A quote feeds its symbol's manager through a handle that stays harmless once the manager
// is freed with its database.
TEST_F(IntradayManagerTest, AQuoteFeedsTheManagerThroughAHandleThatOutlivesIt) {
    RegisterIntradayStore();
    IQuoteIntradayHistory* handle = nullptr;
    {
        CIntradayManager manager(9, L"MSFT", 1016, kEodhd, nullptr);
        handle = FindIntradayHistory(1016, L"msft");
        ASSERT_NE(handle, nullptr);
        handle->AddTick(At(Today(), 930), 42, 5, 100);
        EXPECT_DOUBLE_EQ(manager.LastPrice(), 42);
        CIntradayDay empty(Today() - 1);
        handle->AddDay(CIntradayDay::Copy(empty, false));
        EXPECT_NE(manager.GetDaysByInterval(1)->LiveDay(), nullptr);
    }
    EXPECT_EQ(FindIntradayHistory(1016, L"MSFT"), nullptr);
    handle->AddTick(At(Today(), 931), 43, 5, 200);  // reaches no one
}

}  // namespace
