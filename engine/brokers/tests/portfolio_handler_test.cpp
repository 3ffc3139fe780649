// The portfolio handler: rows over all brokers, the positions table with its summary rows, and
// the transactions tables, from holders whose lists the test fills.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "common/settings/source_ids.h"
#include "engine/brokers/portfolio_handler.h"
#include "engine/brokers/tests/broker_test_support.h"
#include "engine/database/kit/kit_cursor.h"

namespace {

// A transaction record with fixed values.
class FixedTransaction : public CBrokerTransaction {
  public:
    // The type and the event label differ on purpose of the checks below: jovType in the tables
    // has to show Dividend, the label, and not Bought.
    CTransactionRowValues RowValues() const override {
        CTransactionRowValues values;
        values.netAmount = -500;
        values.type = L"Bought";
        values.symbol = L"MSFT";
        values.eventLabel = L"Dividend";
        return values;
    }
};

// A Schwab transaction record: it also fills the columns only Schwab has.
class SchwabTransaction : public FixedTransaction {
  public:
    // Starts from the shared values, so the common columns match the other brokers' record, and
    // then sets the optional Schwab part, which stays empty in the base record.
    CTransactionRowValues RowValues() const override {
        CTransactionRowValues values = FixedTransaction::RowValues();
        CTransactionRowValues::SchwabColumns schwab;
        schwab.activityId = 77;
        schwab.status = L"VALID";
        schwab.positionId = L"12345";
        schwab.orderId = L"0";
        values.schwab = schwab;
        return values;
    }
};

// A holder whose refresh installs what the test put into its pending list.
class FilledHolder : public CSourceInfoBase {
  public:
    explicit FilledHolder(std::int32_t sourceId) : CSourceInfoBase(sourceId) {}
    bool RequestAccountData() override { return true; }
};

class PortfolioTest : public BrokerOptionsTest {
  protected:
    PortfolioTest() {
        CPortfolioRoutes routes;
        // A source without a holder gives null; that is how a request for source 4 comes to be
        // refused as a whole further down.
        routes.holder = [this](std::int32_t sourceId) -> CSourceInfoBase* {
            auto found = holders_.find(sourceId);
            return found == holders_.end() ? nullptr : found->second.get();
        };
        // The quote snapshots answer last price 110, previous close 100 for every symbol; the
        // history requests are counted.
        routes.route = [this](CRequestArray& request) {
            // Anything but a quote snapshot is taken as a history request: its source is noted and
            // the request goes back without answers.
            if (request.GetRequestCode() != kRequestQuoteSnapshot) {
                historyRequests_.push_back(request.GetSourceId());
                return;
            }
            // Answers are set by row number, so they depend on the order in which the handler adds
            // its rows: last price first, previous close second. A change of that order has to be
            // followed here.
            request.SetAnswerNumber(1, 110);
            request.SetAnswerNumber(2, 100);
            request.SetAnswerNumber(3, 105);
            request.SetAnswerText(4, request.GetSymbol() + L" Corp");
        };
        handler_ = std::make_unique<CPortfolioHandler>(routes);
    }

    // Switches the broker's account option on, without which BeginAccountRequest does nothing, and
    // makes the holder on first use. The returned list is the pending one and becomes the current
    // list on Install, so call this again before filling another refresh.
    CAccountList& Fill(std::int32_t sourceId) {
        options_.SetLongOption(CSourceInfoBase::AccountOptionOf(sourceId), 1);
        auto& holder = holders_[sourceId];
        if (!holder) holder = std::make_unique<FilledHolder>(sourceId);
        return holder->GetPendingAccounts();
    }
    // Makes the filled list current by a full refresh cycle. Fill must have run for this source,
    // since the lookup would otherwise create an empty pointer and follow it. The handler reads
    // current lists, so nothing filled is visible to it before this step.
    void Install(std::int32_t sourceId) {
        holders_[sourceId]->BeginAccountRequest();
        ASSERT_TRUE(holders_[sourceId]->FinishAccountRefresh());
    }
    // Needs JOV_HOME to be set, because the result of getenv goes straight into the path. A folder
    // that already exists is no error.
    bool OpenDatabase() {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("JOV_HOME")) / "data";
        std::filesystem::create_directories(folder);
        return database_.Open(CString((folder.string() + "/").c_str()));
    }
    // "broker|account|symbol" -> Value of every row.
    std::map<std::string, double> Rows() {
        std::map<std::string, double> rows;
        auto result =
            database_.Owner().RunSql(L"SELECT BrokerSource, Account, Symbol, Value, GL FROM \"Positions\"");
        // A failed query leaves the map empty, so a test fails on its comparison and not on a null
        // result.
        for (int r = 0; result && r < result->RowCount(); ++r)
            rows[result->Value(r, 0).AsText() + "|" + result->Value(r, 1).AsText() + "|" +
                 result->Value(r, 2).AsText()] = result->Value(r, 3).AsDouble();
        return rows;
    }

    std::map<std::int32_t, std::unique_ptr<CSourceInfoBase>> holders_;
    std::unique_ptr<CPortfolioHandler> handler_;
    std::vector<LONG> historyRequests_;
    CPositionsDatabase database_;
};

CPosition* AddPosition(CAccountList& list, const wchar_t* account, const wchar_t* symbol, double quantity,
                       double cost) {
    // Creates the account as well when it is not there yet, so tests need no separate step for it.
    CPosition* position = list.FindPosition(account, symbol, true);
    position->quantity.value = quantity;
    position->cost.value = cost;
    return position;
}

TEST_F(PortfolioTest, OneAccountWithTwoPositionsGivesItsRowsAndNoMarginOrAllRows) {
    CAccountList& pending = Fill(3);
    AddPosition(pending, L"A1", L"MSFT", 10, 1000);
    AddPosition(pending, L"A1", L"IBM", 2, 300);
    // Works only after the positions were added, because they created A1; with false an unknown
    // account would give null.
    pending.FindOrAddAccount(L"A1", false)->cash = 50;
    Install(3);
    ASSERT_TRUE(OpenDatabase());
    handler_->RebuildPositionsTable(database_);
    // Values: 10 x 110 = 1100 and 2 x 110 = 220; positions 1320, all 1320 + 50 cash.
    const std::map<std::string, double> expected = {{"ETRADE|A1|MSFT", 1100},
                                                    {"ETRADE|A1|IBM", 220},
                                                    {"ETRADE|A1|{Cash}", 50},
                                                    {"ETRADE|A1|{Positions}", 1320},
                                                    {"ETRADE|A1|{All}", 1370}};
    // Comparing the whole map also proves which rows are absent: no margin row, as the margin is
    // 0, and no row for all accounts, as there is just one.
    EXPECT_EQ(Rows(), expected);
    // E*Trade's recent closes come through the Schwab history source.
    ASSERT_FALSE(historyRequests_.empty());
    EXPECT_EQ(historyRequests_.front(), GetSourceIdByName(L"SCHWAB", kHistoricNumbering));
}

// Each of the three positions is worth 1 x 110. Rows over all accounts of a broker need more than
// one account, so E*Trade gets them with 110 + 110 = 220 and IB does not; the rows over all
// brokers reach 330.
TEST_F(PortfolioTest, TwoBrokersAndTwoAccountsAddAllRowsAndMarginWhenNonZero) {
    CAccountList& etrade = Fill(3);
    AddPosition(etrade, L"A1", L"MSFT", 1, 100);
    AddPosition(etrade, L"A2", L"IBM", 1, 100);
    etrade.FindOrAddAccount(L"A2", false)->margin = 7;
    Install(3);
    CAccountList& ib = Fill(8);
    AddPosition(ib, L"U1", L"AAPL", 1, 100);
    Install(8);
    ASSERT_TRUE(OpenDatabase());
    handler_->RebuildPositionsTable(database_);
    const auto rows = Rows();
    EXPECT_EQ(rows.count("ETRADE|A1|{Margin}"), 0u);
    EXPECT_EQ(rows.at("ETRADE|A2|{Margin}"), 7);
    EXPECT_EQ(rows.at("ETRADE|{All}|{Positions}"), 220);
    EXPECT_EQ(rows.count("IB|{All}|{Positions}"), 0u);
    EXPECT_EQ(rows.at("{All}|{All}|{Positions}"), 330);
    // The margin of 7 stays out of the total, which would otherwise be 337; with no cash anywhere
    // it equals the positions row.
    EXPECT_EQ(rows.at("{All}|{All}|{All}"), 330);
}

TEST_F(PortfolioTest, RequestsOverAllBrokersCountAndFindPositions) {
    CAccountList& etrade = Fill(3);
    AddPosition(etrade, L"A1", L"MSFT", 1, 0);
    AddPosition(etrade, L"A1", L"IBM", 1, 0);
    Install(3);
    CAccountList& ib = Fill(8);
    AddPosition(ib, L"U1", L"AAPL", 1, 0);
    Install(8);
    // Position numbers run on across the brokers, and by symbol within an account: IBM 1, MSFT 2,
    // AAPL 3. Number 0 means the first, and the sign is dropped, so -3 gives AAPL. Number 4 is
    // past the end and gets status 206. The account count 400006 gets status 3 here, though a
    // single broker's list answers it.
    auto request = PortfolioRequest(CPortfolioHandler::kAllBrokers, {{400008, nullptr, nullptr},
                                                                     {400011, nullptr, nullptr, 0},
                                                                     {400011, nullptr, nullptr, -3},
                                                                     {400009, nullptr, nullptr, 3},
                                                                     {400010, nullptr, nullptr, 2},
                                                                     {400011, nullptr, nullptr, 4},
                                                                     {400006, nullptr, nullptr}});
    handler_->HandleRequest(*request);
    const wchar_t* expected[] = {L"3", L"IBM", L"AAPL", L"IB", L"A1", L"status 206", L"status 3"};
    for (LONG row = 1; row <= 7; ++row)
        EXPECT_EQ(AnswerText(*request, row), CString(expected[row - 1])) << row;

    auto single = PortfolioRequest(8, {{400002, L"U1", L"AAPL"}});
    handler_->HandleRequest(*single);
    EXPECT_EQ(AnswerText(*single, 1), CString(L"1"));
    // No holder exists for source 4, so the refusal is set on the request itself and not on its
    // row.
    auto none = PortfolioRequest(4, {{400002, L"U1", L"AAPL"}});
    handler_->HandleRequest(*none);
    EXPECT_EQ(none->GetStatus(), kStatusSourceRefused);
}

TEST_F(PortfolioTest, TransactionsGoIntoTheirBrokersTable) {
    CAccountList& etrade = Fill(3);
    CAccountInfo* account = etrade.FindOrAddAccount(L"A1", true);
    // The date is an OLE day number with the time as its fraction: 45000.5 is noon on 2023-03-15.
    // It is stored unchanged in jovDateTime.
    account->transactions.push_back(
        std::make_unique<CTransactionInfo>(3, L"A1", std::make_unique<FixedTransaction>(), 45000.5));
    Install(3);
    ASSERT_TRUE(OpenDatabase());
    handler_->RebuildTransactionsTables(database_);
    handler_->RebuildTransactionsTables(database_);  // emptied first: still one row
    auto result = database_.Owner().RunSql(
        L"SELECT Account, jovDateTime, netAmount, symbol, jovType FROM \"TransactionsETrade\"");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->RowCount(), 1);
    EXPECT_EQ(result->Value(0, 0).AsText(), "A1");
    EXPECT_EQ(result->Value(0, 1).AsDouble(), 45000.5);
    EXPECT_EQ(result->Value(0, 2).AsDouble(), -500);
    EXPECT_EQ(result->Value(0, 3).AsText(), "MSFT");
    EXPECT_EQ(result->Value(0, 4).AsText(), "Dividend");
}

TEST_F(PortfolioTest, SchwabTransactionsFillTheirOwnColumns) {
    CAccountList& schwab = Fill(14);
    CAccountInfo* account = schwab.FindOrAddAccount(L"S1", true);
    account->transactions.push_back(
        std::make_unique<CTransactionInfo>(14, L"S1", std::make_unique<SchwabTransaction>(), 45001.25));
    Install(14);
    ASSERT_TRUE(OpenDatabase());
    handler_->RebuildTransactionsTables(database_);
    // These columns come from the optional Schwab part of the record. An order id of 0 is a text
    // like any other and is stored as such, not left empty.
    auto result = database_.Owner().RunSql(
        L"SELECT Account, activityId, status, positionId, orderId, jovType FROM \"TransactionsSchwab\"");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->RowCount(), 1);
    EXPECT_EQ(result->Value(0, 0).AsText(), "S1");
    EXPECT_EQ(result->Value(0, 1).AsText(), "77");
    EXPECT_EQ(result->Value(0, 2).AsText(), "VALID");
    EXPECT_EQ(result->Value(0, 3).AsText(), "12345");
    EXPECT_EQ(result->Value(0, 4).AsText(), "0");
    EXPECT_EQ(result->Value(0, 5).AsText(), "Dividend");
}

}  // namespace
