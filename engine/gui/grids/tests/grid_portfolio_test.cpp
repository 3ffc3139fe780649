// The portfolio and transactions grids, headless over a real positions database that the
// portfolio handler rebuilds from broker holders the tests fill, with the position charts read
// from a real historic database.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/brokers/transaction_info.h"
#include "engine/database/cursor_positions.h"
#include "engine/gui/grids/grid_transactions.h"
#include "engine/gui/grids/tests/portfolio_grid_support.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::grids::test;

// Closes of one stored day after another, the oldest first.
std::vector<double> Closes(size_t count) {
    // Consecutive values rising by 1 from 100 make a shifted or shortened series visible in the
    // values themselves: Closes(4) is 100, 101, 102, 103, and a chart that drops the newest close
    // shows 100, 101, 102.
    std::vector<double> closes;
    for (size_t n = 0; n < count; ++n) closes.push_back(100 + static_cast<double>(n));
    return closes;
}

// Gives an empty vector both for a cell without a sparkline and for a sparkline without data. A
// test that has to tell these apart looks at GetSparkline itself.
std::vector<double> Points(CjovBCGPGridCtrl& grid, std::int32_t row, std::int32_t column) {
    std::vector<double> points;
    if (CjovBCGPGridItemSparkline* chart = grid.GetSparkline(row, column))
        for (const auto& point : chart->GetData()) points.push_back(point.value);
    return points;
}

// Tests fill a broker's pending accounts, install them, and only then make the grid. The base's
// sent_ and reads_ record the history requests and the reads of stored closes that filling the
// rows causes, so a test can check both what a chart shows and what it cost to fill it.
class GridPortfolioTest : public PortfolioGridTest {
  protected:
    // InitGrid loads the grid's rows, so the accounts must be installed before this call; a later
    // Install reaches the grid only through Requery or RerunQuery. The rows are listed here but
    // not yet filled: filling waits until a row is read.
    std::unique_ptr<MenuRecordingGrid<CGridPortfolio>> MakeGrid() {
        auto grid = std::make_unique<MenuRecordingGrid<CGridPortfolio>>(Services());
        grid->InitGrid();
        return grid;
    }
    // Fills every row, as a grid showing all of them does.
    static void ShowAll(CjovBCGPGridCtrl& grid) {
        // GetVirtualRow is called for its side effect, since getting a row fills it, which sends
        // the history request and reads the closes. The returned row is not needed.
        for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) grid.GetVirtualRow(row);
    }
    static std::vector<CString> Texts(CGridPortfolio& grid, CGridPortfolio::Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
    // Keeps the order of sending and any repeats, because sent_ grows for the whole test unless it
    // is cleared. A symbol listed twice was therefore asked for twice.
    std::vector<CString> RequestedSymbols() const {
        std::vector<CString> symbols;
        for (const SentRequest& request : sent_) symbols.push_back(request.symbol);
        return symbols;
    }
};

// Both cases run on the same fixture, the second replacing the accounts of the first. The
// positions are added as MSFT, ORCL, IBM but expected as IBM, MSFT, ORCL, so the order in which
// they were added cannot pass for the grid's sorting.
TEST_F(GridPortfolioTest, AnAccountsThreePositionsComeWithItsSummaryRowsAndMarginOnlyWhenHeld) {
    struct Case {
        double margin;
        std::vector<CString> symbols;
    };
    const Case cases[] = {
        {0, {L"IBM", L"MSFT", L"ORCL", L"{All}", L"{Cash}", L"{Positions}"}},
        {7, {L"IBM", L"MSFT", L"ORCL", L"{All}", L"{Cash}", L"{Margin}", L"{Positions}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        // Without this the second case would still hold the three requests of the first, and the
        // comparison of requested symbols below would see six.
        sent_.clear();
        CAccountList& pending = Fill(kETradeDay);
        for (const wchar_t* symbol : {L"MSFT", L"ORCL", L"IBM"})
            AddPosition(pending, L"A1", symbol, 10, 1000);
        // AddPosition has already put A1 into the pending list, so this finds that same account,
        // and its cash and margin belong to the account that holds the three positions. Both are
        // set before Install, which makes the list current.
        CAccountInfo* account = pending.FindOrAddAccount(L"A1", false);
        account->cash = 50;
        account->margin = c.margin;
        Install(kETradeDay);
        auto grid = MakeGrid();
        ASSERT_EQ(grid->GetVirtualRowCount(), static_cast<std::int32_t>(c.symbols.size()));
        EXPECT_EQ(Texts(*grid, CGridPortfolio::kSymbol), c.symbols);
        EXPECT_EQ(Texts(*grid, CGridPortfolio::kSource), std::vector<CString>(c.symbols.size(), L"ETRADE"));
        EXPECT_EQ(Texts(*grid, CGridPortfolio::kAccount), std::vector<CString>(c.symbols.size(), L"A1"));
        // Only the positions ask for their history; the summary rows have no chart.
        EXPECT_EQ(RequestedSymbols(), (std::vector<CString>{L"IBM", L"MSFT", L"ORCL"}));
        // The three positions take rows 0 to 2, so the summary rows start at 3. Their charts exist
        // and are marked as done although they hold no data: the mark says that there is nothing
        // left to fill, not that there is something to draw.
        for (std::int32_t row = 3; row < grid->GetVirtualRowCount(); ++row) {
            CjovBCGPGridItemSparkline* chart =
                grid->GetSparkline(row, grid->ColumnIndex(CGridPortfolio::kTenDays));
            ASSERT_NE(chart, nullptr);
            EXPECT_TRUE(chart->m_bMarked);
            EXPECT_TRUE(chart->GetData().empty());
        }
    }
}

// A file that cannot be read yields an empty string, which the check reports with the file's name.
// The check is an EXPECT because ASSERT needs a function returning void, so the test goes on with
// the empty body.
std::string ETradeAnswer(const std::string& file) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/etrade/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << file;
    return text.str();
}

// E*Trade's accounts as its refresh reads them from a fake E*Trade answering in the documented
// shapes: the margin account holds MSFT, GOOG and IBM, the Roth account nothing.
class GridPortfolioETradeTest : public GridPortfolioTest {
  protected:
    // Points the network settings and the E*Trade options at the fake, then sets up the sign-in
    // and the answers, all before a test starts a refresh. The answers are keyed by path: each
    // account key in the balance, portfolio and transaction paths has to match one in the account
    // list, or its request finds no body here.
    GridPortfolioETradeTest() {
        jov::net::test::UseTestNetSettings();
        jov::test::UseFakeETrade(options, fake_);
        InstallBrokerHolders();
        // An earlier run's sign-in, valid for a day; account data on.
        options.SetStringOption(433, L"A1/x");
        options.SetStringOption(435, L"AS1");
        // An OLE time counts in days, so adding 1 means 24 hours from now.
        SetDoubleOption(438, jov::Clock::OleNow() + 1);
        options.SetLongOption(CSourceInfoBase::AccountOptionOf(kETradeDay), 1);
        fake_.SetBody("/v1/accounts/list.json", 200, ETradeAnswer("account_list.json"));
        fake_.SetBody("/v1/accounts/JIdOIAcSpwR1Jva7RQBraQ/balance.json", 200,
                      ETradeAnswer("balance_margin.json"));
        fake_.SetBody("/v1/accounts/kFDwOQ9kA7IqzqiOlZyvHg/balance.json", 200,
                      ETradeAnswer("balance_cash.json"));
        fake_.SetBody("/v1/accounts/JIdOIAcSpwR1Jva7RQBraQ/portfolio.json", 200,
                      ETradeAnswer("portfolio_three.json"));
        // The account without positions answers with status 204 and no body rather than with an
        // empty list, so the refresh has to accept a missing document as no positions.
        fake_.SetBody("/v1/accounts/kFDwOQ9kA7IqzqiOlZyvHg/portfolio.json", 204, "");
        for (const char* key : {"JIdOIAcSpwR1Jva7RQBraQ", "kFDwOQ9kA7IqzqiOlZyvHg"})
            fake_.SetBody(std::string("/v1/accounts/") + key + "/transactions.json", 200,
                          ETradeAnswer("transactions_empty.json"));
    }
    // The clock is reached through static calls and outlives the fixture, so it is put back on
    // real time before the next test runs.
    ~GridPortfolioETradeTest() override { jov::Clock::ResetToReal(); }

    jov::test::FakeETradeServer fake_;
};

// Unlike the other portfolio tests, this one does not fill the account list by hand: the holder's
// own refresh reads it from the fake server. The test thus covers the whole way from the broker's
// answers through the positions table to the grid's rows.
TEST_F(GridPortfolioETradeTest, TheRefreshedAccountsThreePositionsComeWithItsSummaryRowsAskingSchwab) {
    CSourceInfoBase* holder = GetETradeHolder();
    ASSERT_NE(holder, nullptr);
    // The holder is marked as signed in before the refresh starts. BeginAccountRequest then opens
    // the refresh and FinishAccountRefresh completes it; its result is asserted, since without new
    // accounts the checks below would have no rows to look at.
    holder->signedIn.store(true);
    holder->BeginAccountRequest();
    ASSERT_TRUE(holder->FinishAccountRefresh());
    // Stored before the rows are filled, because a position reads its closes on its first fill and
    // then keeps them. Six closes, 100 to 105, give the five points 100 to 104 expected below.
    StoreCloses(L"IBM", Closes(6));
    auto grid = MakeGrid();
    ShowAll(*grid);
    std::vector<CString> symbols;
    std::vector<double> ibmPoints;
    for (std::int32_t row = 0; row < grid->GetVirtualRowCount(); ++row) {
        // The grid lists the rows of both accounts; only those of the account holding the three
        // positions are collected, so rows of the other one cannot disturb the expected list.
        if (grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kAccount)).text != L"84010429") continue;
        EXPECT_EQ(grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kSource)).text, L"ETRADE");
        symbols.push_back(grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kSymbol)).text);
        if (symbols.back() == L"IBM")
            ibmPoints = Points(*grid, row, grid->ColumnIndex(CGridPortfolio::kTenDays));
    }
    // Being a margin account does not by itself bring a {Margin} row.
    EXPECT_EQ(symbols, (std::vector<CString>{L"GOOG", L"IBM", L"MSFT", L"{All}", L"{Cash}", L"{Positions}"}));
    // The positions' history comes from the Schwab source; no summary row asks.
    const LONG schwab = GetSourceIdByName(L"SCHWAB", kHistoricNumbering);
    // The whole list is compared, so this also proves that nothing else was asked for, neither by
    // a summary row nor by the other account, and that the requests went out in row order.
    EXPECT_EQ(sent_, (std::vector<SentRequest>{{L"GOOG", schwab, 10000, 1000, kHistoryFrom},
                                               {L"IBM", schwab, 10000, 1000, kHistoryFrom},
                                               {L"MSFT", schwab, 10000, 1000, kHistoryFrom}}));
    EXPECT_EQ(ibmPoints, (std::vector<double>{100, 101, 102, 103, 104}));
    EXPECT_EQ(fake_.BadSignatures(), 0);
}

// The grid reads up to 11 closes and leaves out the newest, so a chart has at most ten points. Of
// AAA's 12 closes, 100 to 111, it reads 101 to 111 and shows 101 to 110. BBB's 11 closes are all
// read and give 100 to 109. A single close leaves no point, just as no close does.
TEST_F(GridPortfolioTest, AChartShowsTheStoredClosesBeforeTheNewestOldestFirst) {
    struct Case {
        const wchar_t* symbol;
        size_t stored;
        std::vector<double> points;
    };
    // The symbols are in alphabetical order, so case n is also grid row n. A new case has to keep
    // that order for the loop below to match rows with cases.
    const Case cases[] = {
        {L"AAA", 12, {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        {L"BBB", 11, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {L"CCC", 2, {100}},
        {L"DDD", 1, {}},
        {L"EEE", 0, {}},
    };
    CAccountList& pending = Fill(kSchwabDay);
    for (const Case& c : cases) {
        AddPosition(pending, L"S1", c.symbol, 1, 100);
        StoreCloses(c.symbol, Closes(c.stored));
    }
    Install(kSchwabDay);
    auto grid = MakeGrid();
    ASSERT_EQ(Texts(*grid, CGridPortfolio::kSymbol).front(), L"AAA");
    // Runs over the cases only, so the summary rows after the positions are not looked at. Even
    // DDD and EEE, which have no points, must be marked: having too few closes is a finished
    // result and not a reason to fill the chart again.
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].symbol);
        EXPECT_EQ(grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kSymbol)).text, cases[row].symbol);
        EXPECT_EQ(Points(*grid, row, grid->ColumnIndex(CGridPortfolio::kTenDays)), cases[row].points);
        EXPECT_TRUE(grid->GetSparkline(row, grid->ColumnIndex(CGridPortfolio::kTenDays))->m_bMarked);
    }
    // The newest point is the second-newest close: 11 closes of 12 were read.
    EXPECT_EQ(
        Holder(kSchwabDay)->GetCurrentAccounts()->FindPosition(L"S1", L"AAA", false)->recentCloses.size(),
        CGridPortfolio::kClosesRead);
}

// Each broker holds one position with a symbol of its own, so a symbol found in sent_ or reads_
// identifies the broker it came from even though all three use the account name A1.
TEST_F(GridPortfolioTest, EachBrokersPositionAsksAndReadsItsHistorySourceETradeThatOfSchwab) {
    struct Case {
        std::int32_t daySource;
        const wchar_t* symbol;
        const wchar_t* historySource;
    };
    const Case cases[] = {
        {kETradeDay, L"IBM", L"SCHWAB"},
        {kSchwabDay, L"MSFT", L"SCHWAB"},
        {kTradierDay, L"ORCL", L"TRADIER"},
    };
    // Each broker has its own holder, so each list is filled and installed separately, and
    // installing one leaves the others' positions in place.
    for (const Case& c : cases) {
        AddPosition(Fill(c.daySource), L"A1", c.symbol, 1, 100);
        Install(c.daySource);
    }
    // Only IBM gets closes. The reads for MSFT and ORCL are expected all the same, as the grid has
    // to look before it can know that nothing is stored.
    StoreCloses(L"IBM", Closes(3));
    auto grid = MakeGrid();
    ShowAll(*grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Looked up rather than compared as a whole list, so the test does not depend on the order
        // in which the grid lists the brokers.
        const SentRequest expected{c.symbol, GetSourceIdByName(c.historySource, kHistoricNumbering), 10000,
                                   1000, kHistoryFrom};
        EXPECT_NE(std::find(sent_.begin(), sent_.end(), expected), sent_.end());
        EXPECT_NE(std::find(reads_.begin(), reads_.end(), ClosesRead{c.historySource, c.symbol}),
                  reads_.end());
    }
    const std::vector<CString> symbols = Texts(*grid, CGridPortfolio::kSymbol);
    // The row is found through its symbol because each broker's positions are followed by summary
    // rows, which makes a fixed row number depend on the order of the brokers.
    const auto ibm = std::find(symbols.begin(), symbols.end(), CString(L"IBM")) - symbols.begin();
    EXPECT_EQ(Points(*grid, static_cast<std::int32_t>(ibm), grid->ColumnIndex(CGridPortfolio::kTenDays)),
              (std::vector<double>{100, 101}));
}

TEST_F(GridPortfolioTest, ALossShowsRedInParenthesesAndNoGainShowsEmpty) {
    // Ten shares at the last price 110: a value of 1100 against each cost.
    struct Case {
        const wchar_t* symbol;
        double cost;
        const wchar_t* gain;
        bool red;
    };
    // The gain is the value of 1100 less the cost: 100, 0 and -100. The middle case pins down that
    // a gain of zero is an empty text and not 0.00, and the last that a loss carries no minus
    // sign, only the parentheses and the red flag.
    const Case cases[] = {
        {L"AAA", 1000, L"100.00", false},
        {L"BBB", 1100, L"", false},
        {L"CCC", 1200, L"(100.00)", true},
    };
    CAccountList& pending = Fill(kSchwabDay);
    for (const Case& c : cases) AddPosition(pending, L"S1", c.symbol, 10, c.cost);
    Install(kSchwabDay);
    auto grid = MakeGrid();
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].symbol);
        ASSERT_EQ(grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kSymbol)).text, cases[row].symbol);
        const GridCellText gain = grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kGain));
        EXPECT_EQ(gain.text, cases[row].gain);
        EXPECT_EQ(gain.red, cases[row].red);
        // The same value in all three rows shows that the differing gains come from the cost
        // alone.
        EXPECT_EQ(grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kValue)).text, L"1100.00");
    }
}

// Covers the layout a new grid starts with, before a user changes it. No position is installed
// when the grid is made, so the columns are there without any rows.
TEST_F(GridPortfolioTest, ColumnsAssetTypeAndCusipStartHiddenAndTheMenuOnlyCopies) {
    auto grid = MakeGrid();
    CGridColumnLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetColumnCount(), static_cast<std::int32_t>(CGridPortfolio::kColumnCount));
    struct Shown {
        const wchar_t* caption;
        std::int32_t format;
        std::int32_t decimals;
    };
    // Catalogue columns take caption, kind and decimals from the catalogue.
    const Shown shown[] = {
        {L"Source", 101, 0},         {L"Account", 101, -2},     {L"Account Type", 101, -2},
        {L"Symbol", 101, -2},        {L"Name", 101, 0},         {L"Quantity", 118, 3},
        {L"Purchase Price", 102, 3}, {L"Cost", 102, 3},         {L"Last Price", 102, 3},
        {L"Value", 102, 2},          {L"G/(L)", 106, 2},        {L"G/(L) %", 106, 1},
        {L"Days G/(L)", 106, 2},     {L"Days G/(L) %", 106, 1}, {L"10 Days", 117, 3},
        {L"Asset Type", 101, -2},    {L"Cusip", 101, -2},
    };
    // Fails the build when a column is added without a line in the table. It checks the number
    // only; the lines must also follow the order of the Column enum, because n is used as the enum
    // value below.
    static_assert(std::size(shown) == CGridPortfolio::kColumnCount);
    for (size_t n = 0; n < CGridPortfolio::kColumnCount; ++n) {
        // ColumnIndex turns the enum value into the column's index in the layout, so the test does
        // not assume that the two numberings agree.
        const CGridColumnInfo* info =
            layout.GetColumn(grid->ColumnIndex(static_cast<CGridPortfolio::Column>(n)));
        EXPECT_EQ(info->GetCaption(), shown[n].caption) << n;
        EXPECT_EQ(info->m_nFormat, shown[n].format) << n;
        EXPECT_EQ(info->m_nDecimals, shown[n].decimals) << n;
        EXPECT_EQ(info->m_nWidth, 80) << n;
    }
    for (size_t n = 0; n < CGridPortfolio::kColumnCount; ++n) {
        const auto column = static_cast<CGridPortfolio::Column>(n);
        const bool hidden = column == CGridPortfolio::kAssetType || column == CGridPortfolio::kCusip;
        EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(column))->m_bHidden, hidden) << n;
    }
    EXPECT_TRUE(layout.GetColumn(grid->ColumnIndex(CGridPortfolio::kSource))->m_bFixed);
    EXPECT_EQ(layout.GetColumn(grid->ColumnIndex(CGridPortfolio::kAccount))->m_nId, 400000);
    // The grid was made while there were no positions, so it has to query again before the menu is
    // opened over a grid with a row in it.
    AddPosition(Fill(kSchwabDay), L"S1", L"IBM", 1, 100);
    Install(kSchwabDay);
    grid->Requery();
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
}

// Separates two lifetimes. The request for history belongs to the row's chart and is repeated
// whenever rows are made anew, while the closes belong to the position object and are read once
// for as long as it lives.
TEST_F(GridPortfolioTest, ASortMakesNewRowsThatAskAgainWhileThePositionKeepsItsCloses) {
    CAccountList& pending = Fill(kSchwabDay);
    for (const wchar_t* symbol : {L"IBM", L"MSFT"}) {
        AddPosition(pending, L"S1", symbol, 1, 100);
        StoreCloses(symbol, Closes(4));
    }
    Install(kSchwabDay);
    auto grid = MakeGrid();
    ShowAll(*grid);
    EXPECT_EQ(RequestedSymbols(), (std::vector<CString>{L"IBM", L"MSFT"}));
    EXPECT_EQ(reads_.size(), 2u);
    // Sorts descending. The brace comes after the letters in character order, so the rows become
    // {Positions}, {Cash}, {All}, MSFT, IBM. That puts a summary row first and MSFT in row 3, and
    // makes the second pair of requests MSFT before IBM.
    grid->Sort(grid->ColumnIndex(CGridPortfolio::kSymbol), false, false);
    ShowAll(*grid);
    EXPECT_EQ(Texts(*grid, CGridPortfolio::kSymbol).front(), L"{Positions}");
    EXPECT_EQ(RequestedSymbols(), (std::vector<CString>{L"IBM", L"MSFT", L"MSFT", L"IBM"}));
    // Still the two reads of the first fill: the new rows took their points from the closes the
    // positions already held.
    EXPECT_EQ(reads_.size(), 2u);
    EXPECT_EQ(Points(*grid, 3, grid->ColumnIndex(CGridPortfolio::kTenDays)),
              (std::vector<double>{100, 101, 102}));
    // A refresh makes new position objects: their closes are read again.
    AddPosition(Fill(kSchwabDay), L"S1", L"IBM", 1, 100);
    // Only IBM is in the new list, so exactly one read is added to the two before. A grid that
    // kept closes by symbol instead of by position would stay at 2.
    Install(kSchwabDay);
    grid->Requery();
    ShowAll(*grid);
    EXPECT_EQ(reads_.size(), 3u);
}

// The grid's rows and the live accounts can disagree, since the rows come from the table as it was
// when queried, while a chart's closes are taken through the position in the holder's current
// accounts. Here the row of IBM outlives its position.
TEST_F(GridPortfolioTest, APositionGoneFromTheLiveAccountsLeavesItsChartToBeFilledAgain) {
    CAccountList& pending = Fill(kSchwabDay);
    for (const wchar_t* symbol : {L"IBM", L"MSFT"}) {
        AddPosition(pending, L"S1", symbol, 1, 100);
        StoreCloses(symbol, Closes(3));
    }
    Install(kSchwabDay);
    auto grid = MakeGrid();
    // The broker's next refresh no longer holds IBM, before the grid's rows are filled.
    AddPosition(Fill(kSchwabDay), L"S1", L"MSFT", 1, 100);
    Install(kSchwabDay);
    ShowAll(*grid);
    ASSERT_EQ(Texts(*grid, CGridPortfolio::kSymbol).front(), L"IBM");
    const std::int32_t tenDays = grid->ColumnIndex(CGridPortfolio::kTenDays);
    // IBM has no live position to read closes through, so its chart stays unmarked and a later
    // fill may try again. This differs from a position with too few closes, whose chart is empty
    // but marked.
    EXPECT_FALSE(grid->GetSparkline(0, tenDays)->m_bMarked);
    EXPECT_TRUE(grid->GetSparkline(1, tenDays)->m_bMarked);
    EXPECT_EQ(Points(*grid, 1, tenDays), (std::vector<double>{100, 101}));
    // The missing position costs no read at all: the lookup of IBM ends before the historic
    // database is asked.
    EXPECT_EQ(reads_, (std::vector<ClosesRead>{{L"SCHWAB", L"MSFT"}}));
    // Rows made anew from the table rebuilt without IBM: MSFT's chart asks again.
    grid->RerunQuery();
    ShowAll(*grid);
    // The first two entries come from the first fill, where IBM's history was requested although
    // its position was already gone. After the rerun only MSFT has a row, so only MSFT asks again.
    EXPECT_EQ(RequestedSymbols(), (std::vector<CString>{L"IBM", L"MSFT", L"MSFT"}));
}

// A position is installed, so the empty grid can only come from the missing table and not from a
// lack of data.
TEST_F(GridPortfolioTest, WithoutAPositionsTableTheGridShowsNoRows) {
    AddPosition(Fill(kSchwabDay), L"S1", L"IBM", 1, 100);
    Install(kSchwabDay);
    CPortfolioGridServices services = Services();
    // Replaces one service in a copy and leaves the rest as the fixture provides them. The cast
    // gives the lambda a pointer as its return type where a bare nullptr would give
    // std::nullptr_t.
    services.rebuildPositions = [] { return static_cast<CVDBTableBase*>(nullptr); };
    CGridPortfolio grid(services);
    grid.InitGrid();
    EXPECT_EQ(grid.GetVirtualRowCount(), 0);
    EXPECT_TRUE(sent_.empty());
}

// Runs the grid on the test's thread against a broker thread that keeps replacing the accounts. A
// position found in the current list must stay alive while a row is filled from it, even if the
// list is replaced in the meantime.
TEST_F(GridPortfolioTest, AHolderSwappingItsAccountsDuringFillsFreesNothingTheGridReads) {
    CAccountList& first = Fill(kSchwabDay);
    for (const wchar_t* symbol : {L"IBM", L"MSFT", L"ORCL"}) AddPosition(first, L"S1", symbol, 1, 100);
    Install(kSchwabDay);
    for (const wchar_t* symbol : {L"IBM", L"MSFT", L"ORCL"}) StoreCloses(symbol, Closes(5));
    CSourceInfoBase* holder = Holder(kSchwabDay);
    auto grid = MakeGrid();
    // Both threads use these two, hence the atomics: the test's thread sets stop and reads the
    // count, and the broker's thread does the reverse.
    std::atomic<bool> stop{false};
    std::atomic<int> refreshes{0};
    // The broker's thread refreshes again and again: each refresh makes new position objects
    // current and drops the list the grid may be reading.
    std::thread broker([&] {
        while (!stop.load()) {
            for (const wchar_t* symbol : {L"IBM", L"MSFT", L"ORCL"})
                AddPosition(holder->GetPendingAccounts(), L"S1", symbol, 1, 100);
            holder->BeginAccountRequest();
            if (holder->FinishAccountRefresh()) refreshes.fetch_add(1);
        }
    });
    // Each sort makes new rows, which find and fill the positions of whichever list is current.
    for (int pass = 0; pass < 200 || (refreshes.load() < 20 && pass < 20000); ++pass) {
        // The direction alternates, even passes ascending and odd ones descending, so that each
        // pass really makes new rows. The loop runs at least 200 passes and goes on until 20
        // refreshes have succeeded, but gives up at 20000, so a broker that makes no progress ends
        // in a failed check and not in an endless test.
        grid->Sort(grid->ColumnIndex(CGridPortfolio::kSymbol), pass % 2 == 0, false);
        ShowAll(*grid);
    }
    // Stopping and joining come before the assertions. A failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the whole process. After the join the
    // accounts no longer change, so the rows below are read in peace.
    stop.store(true);
    broker.join();
    EXPECT_GE(refreshes.load(), 20);
    // Three positions and the rows {All}, {Cash} and {Positions}; the many refreshes neither add
    // nor lose a row.
    ASSERT_EQ(grid->GetVirtualRowCount(), 6);
    for (std::int32_t row = 0; row < grid->GetVirtualRowCount(); ++row) {
        const CString symbol = grid->GetCellText(row, grid->ColumnIndex(CGridPortfolio::kSymbol)).text;
        const std::vector<double> points = Points(*grid, row, grid->ColumnIndex(CGridPortfolio::kTenDays));
        // The last pass may have sorted either way, so rows are told apart by their symbol and not
        // by their number. Any chart that has points must have the complete series, the five
        // stored closes without the newest; a partly filled one fails.
        if (symbol[0] != L'{' && !points.empty()) {
            EXPECT_EQ(points, (std::vector<double>{100, 101, 102, 103}));
        }
    }
}

// A transaction with the fixed values of one account's event at a time.
class StoredTransaction : public CBrokerTransaction {
  public:
    StoredTransaction(const wchar_t* symbol, double price) : symbol_(symbol), price_(price) {}
    CTransactionRowValues RowValues() const override {
        CTransactionRowValues values;
        values.tradeType = L"BUY";
        // The cost of two shares and the commission, as money paid out: at a price of 180 this is
        // -360 - 1.5 = -361.5. The 2 and the 1.5 are repeated as quantity and commission below and
        // have to change together with them.
        values.netAmount = -price_ * 2 - 1.5;
        values.type = L"TRADE";
        values.commission = 1.5;
        values.description = CString(L"Bought ") + symbol_;
        values.price = price_;
        values.quantity = 2;
        values.symbol = symbol_;
        values.eventLabel = L"Trade";
        return values;
    }

  private:
    CString symbol_;
    double price_;
};

// Works like the portfolio tests, with transactions in place of positions: they are added to a
// broker's pending accounts, installed, and then read back through a grid made afterwards.
class GridTransactionsTest : public PortfolioGridTest {
  protected:
    void AddTransaction(std::int32_t broker, const wchar_t* account, const wchar_t* symbol, double when,
                        double price) {
        // Until Install, Fill gives the same pending list for a broker, so repeated calls add up
        // and several transactions can go into one account. No grid sees them before Install.
        CAccountInfo* info = Fill(broker).FindOrAddAccount(account, true);
        // The account owns the transaction record, and the record takes over the broker's
        // transaction inside it, so the test keeps no pointer to either.
        info->transactions.push_back(std::make_unique<CTransactionInfo>(
            broker, account, std::make_unique<StoredTransaction>(symbol, price), when));
    }
    // Zero stands for not choosing a broker and leaves the grid's own default, which is Schwab. A
    // chosen broker is set before InitGrid, so that the first load already reads that broker's
    // table.
    std::unique_ptr<MenuRecordingGrid<CGridTransactions>> MakeGrid(std::int32_t broker = 0) {
        auto grid = std::make_unique<MenuRecordingGrid<CGridTransactions>>(Services());
        if (broker) grid->SetBrokerSourceId(broker);
        grid->InitGrid();
        return grid;
    }
    static std::vector<CString> Texts(CGridTransactions& grid, CGridTransactions::Column column) {
        return ColumnTexts(grid, grid.ColumnIndex(column));
    }
};

TEST_F(GridTransactionsTest, EachAccountsTransactionsComeNewestFirstAccountsAscending) {
    // S2 is added before S1, and in S2 the older transaction comes first, so the order of adding
    // cannot pass for the expected one. The account decides before the date: ORCL at 45301.5 is
    // listed ahead of the later MSFT at 45310.75 because S1 comes before S2.
    AddTransaction(kSchwabDay, L"S2", L"IBM", 45300.25, 150);
    AddTransaction(kSchwabDay, L"S2", L"MSFT", 45310.75, 400);
    AddTransaction(kSchwabDay, L"S1", L"ORCL", 45301.5, 120.5);
    AddTransaction(kSchwabDay, L"S1", L"AAPL", 45320.5, 180);
    Install(kSchwabDay);
    auto grid = MakeGrid();
    EXPECT_EQ(grid->GetBrokerSourceId(), CGridTransactions::kSchwab);
    EXPECT_EQ(Texts(*grid, CGridTransactions::kAccount), (std::vector<CString>{L"S1", L"S1", L"S2", L"S2"}));
    EXPECT_EQ(Texts(*grid, CGridTransactions::kSymbol),
              (std::vector<CString>{L"AAPL", L"ORCL", L"MSFT", L"IBM"}));
    EXPECT_EQ(Texts(*grid, CGridTransactions::kPrice),
              (std::vector<CString>{L"180.000", L"120.500", L"400.000", L"150.000"}));
    EXPECT_EQ(Texts(*grid, CGridTransactions::kCommission), std::vector<CString>(4, L"1.500"));
    EXPECT_EQ(Texts(*grid, CGridTransactions::kNetAmount).front(), L"-361.500");
    EXPECT_EQ(Texts(*grid, CGridTransactions::kEvent).front(), L"Trade");
    EXPECT_EQ(Texts(*grid, CGridTransactions::kDescription).front(), L"Bought AAPL");
    EXPECT_EQ(Texts(*grid, CGridTransactions::kTradeType).front(), L"BUY");
    EXPECT_EQ(Texts(*grid, CGridTransactions::kType).front(), L"TRADE");
    // Reads the stored value behind the cell, which is null when the cell holds no number. The
    // date has to stay a number with its fraction: 45320 is the day, 29 January 2024, and .5 is
    // noon, as the text below shows.
    const double* newest =
        grid->GetVirtualRow(0)->items[grid->ColumnIndex(CGridTransactions::kDate)].m_value.Number();
    ASSERT_NE(newest, nullptr);
    EXPECT_DOUBLE_EQ(*newest, 45320.5);
    EXPECT_EQ(Texts(*grid, CGridTransactions::kDate).front(), L"29-Jan-24 12:00:00");
    EXPECT_EQ(grid->MenuTexts(), (std::vector<CString>{L"Copy", L"Copy (with headers)"}));
}

// Without any transactions installed, this shows that the columns do not depend on there being
// data. The captions are compared by position, so their order is tested too.
TEST_F(GridTransactionsTest, ElevenColumnsWithTheAccountFixed) {
    auto grid = MakeGrid();
    CGridColumnLayout& layout = grid->GetLayout();
    const std::vector<CString> captions = {L"Account",     L"Date",      L"Event",    L"Symbol",
                                           L"Description", L"Price",     L"Quantity", L"Commision",
                                           L"Net Amount",  L"TradeType", L"Type"};
    ASSERT_EQ(layout.GetColumnCount(), static_cast<std::int32_t>(captions.size()));
    for (std::int32_t n = 0; n < layout.GetColumnCount(); ++n)
        EXPECT_EQ(layout.GetColumn(n)->GetCaption(), captions[n]);
    EXPECT_TRUE(layout.GetColumn(0)->m_bFixed);
    EXPECT_EQ(layout.GetColumn(1)->m_nFormat, 108);
}

TEST_F(GridTransactionsTest, EachBrokerReadsItsOwnTableAndAnotherIdNone) {
    AddTransaction(kSchwabDay, L"S1", L"IBM", 45300, 1);
    Install(kSchwabDay);
    AddTransaction(kTradierDay, L"T1", L"MSFT", 45300, 1);
    Install(kTradierDay);
    AddTransaction(kETradeDay, L"E1", L"ORCL", 45300, 1);
    Install(kETradeDay);
    struct Case {
        std::int32_t broker;
        std::vector<CString> accounts;
    };
    // Every account name belongs to one broker, so a row read from the wrong table would show at
    // once. The ids 8 and 99 have no transactions table to read and must give an empty grid and
    // not fall back to the default broker.
    const Case cases[] = {
        {kSchwabDay, {L"S1"}}, {kTradierDay, {L"T1"}}, {kETradeDay, {L"E1"}}, {8, {}}, {99, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broker);
        auto grid = MakeGrid(c.broker);
        EXPECT_EQ(Texts(*grid, CGridTransactions::kAccount), c.accounts);
    }
}

}  // namespace
