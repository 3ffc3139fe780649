// The stored intraday grids over a real EODHD historic database and the engine's positions
// database: the date list of a symbol's stored and live days, the bars of a day at one bar
// length in the hours mode asked for, the symbol forms the source stores, and the history
// request for a symbol without stored days, whose days the fake EODHD server then brings.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/rec_intra_ohlcv.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/gui/grids/grid_hist_intraday.h"
#include "engine/gui/grids/tests/hist_intraday_fixture.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/model/intraday_day/intraday_day.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {
namespace {

using jov::test::HttpAnswer;

class RecordingOwner : public IHistIntradayOwner {
  public:
    struct Shown {
        std::int32_t symbolId;
        std::int32_t date;
        CIntradayManager* manager;
    };
    void ShowSymbol(std::int32_t symbolId, std::int32_t date, CIntradayManager* manager) override {
        shown.push_back({symbolId, date, manager});
    }
    std::vector<Shown> shown;
};

class HistIntradayGridTest : public HistIntradayDatabaseTest {
  protected:
    using DateList = MenuRecordingGrid<CGridHistIntraDateList>;
    std::unique_ptr<DateList> MakeDateList(const CString& symbol, std::int32_t hoursMode) {
        auto grid = std::make_unique<DateList>(Services());
        grid->SetOwner(&owner_);
        grid->InitGrid(kEODHD, symbol);
        grid->SetSourceAndSymbol(kEODHD, symbol, hoursMode);
        return grid;
    }
    std::unique_ptr<CGridHistoricIntra> MakeBars(const CGridHistIntraDateList& dates, std::int32_t date,
                                                 std::int32_t minutes, std::int32_t hoursMode) {
        auto grid = std::make_unique<CGridHistoricIntra>(Services());
        grid->InitGrid();
        grid->SetDayAndInterval(dates.GetSymbolId(), dates.GetSymbol(), date, minutes, hoursMode);
        return grid;
    }
    // The bar grid's column of a row of its table: 0 Date, 1 Time, 2 Open, 3 Close, 4 Low, 5 High,
    // 6 Volume.
    static std::vector<CString> Column(CGridHistoricIntra& grid, size_t tableRow) {
        return ColumnTexts(grid, grid.ColumnIndex(tableRow));
    }
    // The rows of IntraOHLCV for a day at one minute that lie outside the regular session.
    std::int32_t OutsideRegularRows(std::int32_t symbolId, std::int32_t day) {
        CVDBRecIntraOHLCV all;
        all.SetTable(positions_.IntraOHLCV());
        const std::int64_t key = CVDBRecHistIntraday::RowKey(symbolId, day);
        all.SelectRange(key, key, 1, kAllBars, nullptr, nullptr);
        CVDBRecIntraOHLCV regular;
        regular.SetTable(positions_.IntraOHLCV());
        regular.SelectRange(key, key, 1, kRegularHoursOnly, nullptr, nullptr);
        return all.GetSelection()->Count() - regular.GetSelection()->Count();
    }
    RecordingOwner owner_;
};

// Five stored days and the live day list oldest first; the live day's row shows its bars; the
// chosen day keeps its marked "Date" cell, through a requery, until another row is chosen.
TEST_F(HistIntradayGridTest, StoredDaysAndTheLiveDayListOldestFirst) {
    StoreDays(L"AAPL");
    CIntradayManager* manager = ManagerOf(L"AAPL");
    ASSERT_NE(manager, nullptr);
    FeedLiveDay(*manager);

    std::unique_ptr<DateList> dates = MakeDateList(L"AAPL", kAllBars);
    EXPECT_TRUE(sent_.empty());
    std::vector<CString> expected = kStoredDayTexts;
    expected.push_back(kTodayText);
    EXPECT_EQ(ColumnTexts(*dates, dates->DateColumn()), expected);

    dates->OnSelChanged({GridRange{5, 0, 5, 0}}, true);
    EXPECT_EQ(dates->GetSelectedDate(), kToday);
    ASSERT_FALSE(owner_.shown.empty());
    EXPECT_EQ(owner_.shown.back().date, kToday);
    EXPECT_EQ(owner_.shown.back().symbolId, dates->GetSymbolId());
    EXPECT_EQ(owner_.shown.back().manager, manager);
    auto marked = [&](std::int32_t row) { return &dates->GetVirtualRow(row)->items[dates->DateColumn()]; };
    EXPECT_EQ(marked(5)->m_background, CGridHistIntraDateList::kSelectedDateBackground);

    std::unique_ptr<CGridHistoricIntra> live = MakeBars(*dates, kToday, 1, kAllBars);
    EXPECT_EQ(Column(*live, 1), (std::vector<CString>{L"09:30", L"09:31"}));
    EXPECT_EQ(Column(*live, 2), (std::vector<CString>{L"50.000", L"51.000"}));
    EXPECT_EQ(Column(*live, 3), (std::vector<CString>{L"50.250", L"51.000"}));

    dates->Requery();
    EXPECT_EQ(marked(5)->m_background, CGridHistIntraDateList::kSelectedDateBackground);
    EXPECT_FALSE(marked(4)->m_background);

    dates->OnSelChanged({GridRange{1, 0, 1, 0}}, true);
    EXPECT_EQ(dates->GetSelectedDate(), kStoredDays[1]);
    EXPECT_EQ(owner_.shown.back().date, kStoredDays[1]);
    EXPECT_EQ(marked(1)->m_background, CGridHistIntraDateList::kSelectedDateBackground);
    EXPECT_FALSE(marked(5)->m_background);
    // The live day reached the manager before its stored days: they are there all the same.
    EXPECT_EQ(MakeBars(*dates, kStoredDays[1], 1, kAllBars)->GetVirtualRowCount(), kMinutes);
    EXPECT_EQ(dates->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
}

// Regular hours rewrite IntraOHLCV without the bars before the session; a bar grid of regular
// hours shows only the session's bars even over a table written with every bar.
TEST_F(HistIntradayGridTest, RegularHoursLeaveOutTheBarsOutsideTheSession) {
    StoreDays(L"AAPL");
    std::unique_ptr<DateList> dates = MakeDateList(L"AAPL", kAllBars);
    const std::int32_t day = kStoredDays[2];
    EXPECT_EQ(OutsideRegularRows(dates->GetSymbolId(), day), kMinutes - kRegularMinutes);
    struct Case {
        std::int32_t gridMode;
        size_t rows;
        const wchar_t* firstTime;
    };
    for (const Case& c :
         {Case{kAllBars, kMinutes, L"09:28"}, Case{kRegularHoursOnly, kRegularMinutes, L"09:30"},
          Case{kRegularHoursWithData, kRegularMinutes, L"09:30"}}) {
        std::unique_ptr<CGridHistoricIntra> bars = MakeBars(*dates, day, 1, c.gridMode);
        const std::vector<CString> times = Column(*bars, 1);
        ASSERT_EQ(times.size(), c.rows) << c.gridMode;
        EXPECT_EQ(times.front(), CString(c.firstTime)) << c.gridMode;
        EXPECT_EQ(times.back(), CString(L"09:36")) << c.gridMode;
    }

    for (const std::int32_t mode : {kRegularHoursOnly, kRegularHoursWithData}) {
        dates->SetSourceAndSymbol(kEODHD, L"AAPL", mode);
        EXPECT_EQ(OutsideRegularRows(dates->GetSymbolId(), day), 0) << mode;
        std::unique_ptr<CGridHistoricIntra> all = MakeBars(*dates, day, 1, kAllBars);
        EXPECT_EQ(all->GetVirtualRowCount(), kRegularMinutes) << mode;
    }
}

// A 5-minute bar length groups the same day's minute bars: the 09:30 bar opens with 09:30's
// open and closes with 09:34's close.
TEST_F(HistIntradayGridTest, FiveMinuteBarsAreMadeFromTheDaysMinuteBars) {
    StoreDays(L"AAPL");
    auto dates = std::make_unique<CGridHistIntraDateList>(Services());
    dates->AddInterval(5);
    dates->InitGrid(kEODHD, L"AAPL");
    dates->SetSourceAndSymbol(kEODHD, L"AAPL", kRegularHoursOnly);
    const size_t d = 3;
    std::unique_ptr<CGridHistoricIntra> five = MakeBars(*dates, kStoredDays[d], 5, kRegularHoursOnly);
    EXPECT_EQ(CGridHistoricIntra::CaptionOf(5), CString(L"5 Minute"));
    EXPECT_EQ(CGridHistoricIntra::StateKeyOf(5), CString(L"HistIntra5"));
    EXPECT_EQ(CGridHistoricIntra::StateKeyOf(1), CString(L"HistIntra1"));
    ASSERT_EQ(Column(*five, 1), (std::vector<CString>{L"09:30", L"09:35"}));
    auto number = [](double value) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    };
    // Minutes 2 to 6 of the day make the 09:30 bar.
    EXPECT_EQ(Column(*five, 0).front(), kStoredDayTexts[d]);
    EXPECT_EQ(Column(*five, 2).front(), number(OpenOf(d, 2)));
    EXPECT_EQ(Column(*five, 3).front(), number(OpenOf(d, 6) + 0.5));
    EXPECT_EQ(Column(*five, 4).front(), number(OpenOf(d, 2) - 1));
    EXPECT_EQ(Column(*five, 5).front(), number(OpenOf(d, 6) + 1));
    EXPECT_EQ(Column(*five, 6).front(), CString(L"2500"));
    std::unique_ptr<CGridHistoricIntra> one = MakeBars(*dates, kStoredDays[d], 1, kRegularHoursOnly);
    EXPECT_EQ(one->GetVirtualRowCount(), kRegularMinutes);
}

// A sort on a column orders the rows in the table: the latest day first, the highest close first.
TEST_F(HistIntradayGridTest, ASortOnAColumnReplacesTheOldestFirstOrder) {
    StoreDays(L"AAPL");
    std::unique_ptr<DateList> dates = MakeDateList(L"AAPL", kAllBars);
    dates->Sort(dates->DateColumn(), false, false);
    EXPECT_EQ(ColumnTexts(*dates, dates->DateColumn()),
              (std::vector<CString>(kStoredDayTexts.rbegin(), kStoredDayTexts.rend())));
    std::unique_ptr<CGridHistoricIntra> bars = MakeBars(*dates, kStoredDays[0], 1, kRegularHoursOnly);
    bars->Sort(bars->ColumnIndex(3), false, false);
    EXPECT_EQ(Column(*bars, 1),
              (std::vector<CString>{L"09:36", L"09:35", L"09:34", L"09:33", L"09:32", L"09:31", L"09:30"}));
}

// EODHD stores a symbol without an exchange as a US one, Interactive Brokers a contract by its
// symbol; other sources keep what they are given.
TEST_F(HistIntradayGridTest, SymbolsTakeTheFormTheSourceStores) {
    struct Case {
        std::int32_t source;
        const wchar_t* given;
        const wchar_t* stored;
    };
    for (const Case& c :
         {Case{kEODHD, L"AAPL", L"AAPL.US"}, Case{kEODHD, L"BRK.B", L"BRK.B"},
          Case{kEODHD, L"VOD.LSE", L"VOD.LSE"}, Case{1004, L"IBM[SMART&NYSE,STK,USD]", L"IBM"},
          Case{1001, L"AAPL", L"AAPL"}, Case{1001, L"BRK.B", L"BRK.B"}})
        EXPECT_EQ(CGridHistIntraDateList::NormaliseSymbol(c.source, c.given), CString(c.stored)) << c.given;

    StoreDays(L"AAPL");
    std::unique_ptr<DateList> dates = MakeDateList(L"AAPL", kAllBars);
    EXPECT_EQ(dates->GetSymbol(), CString(L"AAPL.US"));
    EXPECT_EQ(dates->GetVirtualRowCount(), static_cast<std::int32_t>(kStoredDays.size()));
    dates->SetSourceAndSymbol(kEODHD, L"BRK.B", kAllBars);
    EXPECT_EQ(dates->GetSymbol(), CString(L"BRK.B"));
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"BRK.B", kEODHD, 80000, 1000, -1}}));
}

// A symbol not stored, or stored without days, is asked for once per requery and shows no days;
// once the fake server's minute bars are stored, the next requery lists their days.
TEST_F(HistIntradayGridTest, ASymbolWithoutDaysIsAskedForAndListsTheFetchedDays) {
    std::unique_ptr<DateList> dates = MakeDateList(L"NOPE", kAllBars);
    EXPECT_EQ(dates->GetVirtualRowCount(), 0);
    EXPECT_EQ(dates->GetManager(), nullptr);
    ASSERT_FALSE(owner_.shown.empty());
    EXPECT_EQ(owner_.shown.back().manager, nullptr);
    sent_.clear();

    {
        std::unique_ptr<CVDBRecHistSymbol> record = database_->FindSymbol(L"MSFT", L'I', true);
        ASSERT_NE(record, nullptr);
        record->StoreIfChanged();
    }
    dates->SetSourceAndSymbol(kEODHD, L"MSFT", kAllBars);
    EXPECT_EQ(dates->GetVirtualRowCount(), 0);
    ASSERT_NE(dates->GetManager(), nullptr);
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"MSFT.US", kEODHD, 80000, 1000, -1}}));

    jov::test::FakeHttpServer server;
    const std::string minutes = ReadFixture("intraday_msft_us.csv");
    server.SetFallback([&minutes](const jov::test::HttpRequestSeen& request) {
        return request.Path() == "/api/intraday/MSFT.US" ? HttpAnswer::Text(200, minutes)
                                                         : HttpAnswer::Text(404, "Ticker Not Found.");
    });
    ConnectNetworkLayerToOptions();
    options_.SetStringOption(904, Wide(server.BaseUrl() + "/"));
    options_.SetStringOption(260, L"key");
    options_.SetStringOption(289, CString((jov::test::TestHome() / "eodhd").string()));
    CEODHDHistoricSimple client;
    client.Open();
    ASSERT_TRUE(client.DownloadHistory(7, L"MSFT.US", kToday - 10, kToday, kToday - 10));
    ASSERT_NE(client.barSet, nullptr);
    client.barSet->symbol = L"MSFT.US";
    client.barSet->Kind = 7;
    database_->ApplyRetrieval(std::move(client.barSet));

    sent_.clear();
    dates->Requery();
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(ColumnTexts(*dates, dates->DateColumn()),
              (std::vector<CString>{kStoredDayTexts[3], kStoredDayTexts[4]}));
    std::unique_ptr<CGridHistoricIntra> bars = MakeBars(*dates, kToday - 1, 1, kAllBars);
    EXPECT_EQ(Column(*bars, 1), (std::vector<CString>{L"09:30", L"09:31"}));
    EXPECT_EQ(Column(*bars, 3), (std::vector<CString>{L"420.520", L"420.880"}));
}

// Without the positions database the date list still finds the symbol and the bar grids are empty.
TEST_F(HistIntradayGridTest, WithoutThePositionsDatabaseNothingIsShown) {
    StoreDays(L"AAPL");
    positions_.Close();
    std::unique_ptr<DateList> dates = MakeDateList(L"AAPL", kAllBars);
    EXPECT_EQ(dates->GetVirtualRowCount(), 0);
    EXPECT_NE(dates->GetSymbolId(), 0);
    std::unique_ptr<CGridHistoricIntra> bars = MakeBars(*dates, kStoredDays[0], 1, kAllBars);
    EXPECT_EQ(bars->GetVirtualRowCount(), 0);
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace jov::grids::test
