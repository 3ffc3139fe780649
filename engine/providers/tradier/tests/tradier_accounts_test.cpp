// The Tradier account refresh against a fake Tradier: the profile's accounts, their balances
// and positions in the holder's list once the refresh is finished, and a refresh whose profile
// gives nothing keeping the last good list.

#include <gtest/gtest.h>

#include "engine/brokers/account_info.h"
#include "engine/providers/tradier/tests/tradier_test_support.h"
#include "engine/providers/tradier/tradier_records.h"
#include "engine/providers/tradier/tradier_request.h"

namespace {

using jov::test::HttpAnswer;

// Shapes follow Tradier's published account API examples, trimmed to the members read.
constexpr char kProfile[] = R"({"profile":{"account":[
  {"account_number":"VA000001","classification":"individual","day_trader":false,"option_level":6,
   "status":"active","type":"margin"},
  {"account_number":"VA000002","type":"cash"}],"id":"id-gcostanza","name":"George Costanza"}})";
constexpr char kBalances[] =
    R"({"balances":{"option_short_value":0,"total_equity":17798.36,"account_number":"VA000001",
  "account_type":"margin","total_cash":1250.5,"margin":{"stock_buying_power":6363.86},
  "pdt":{"stock_buying_power":1}}})";
constexpr char kPositions[] = R"({"positions":{"position":[
  {"cost_basis":207.01,"date_acquired":"2018-08-08T14:41:11.405Z","id":130089,"quantity":1.0,"symbol":"AAPL"},
  {"cost_basis":1000,"id":130090,"quantity":-10,"symbol":"MSFT"}]}})";

constexpr char kHistory[] = R"({"history":{"event":[
  {"amount":-150,"date":"2018-05-23T00:00:00Z","type":"trade",
   "trade":{"commission":1.5,"description":"CALL","price":1.5,"quantity":100,"symbol":"SPY","trade_type":"Equity"}},
  {"amount":0,"date":"2018-06-01T10:30:00Z","type":"transfer","transfer":{"description":"Subscription fee","quantity":0}},
  {"amount":12,"date":"2018-06-02T00:00:00Z","type":"journal","journal":{"description":"Moved","quantity":3}}]}})";

class TradierAccountsTest : public TradierTest {
  protected:
    void Serve() {
        fake.Route("/v1/user/profile", HttpAnswer::Text(200, kProfile));
        fake.Route("/v1/accounts/VA000001/balances", HttpAnswer::Text(200, kBalances));
        fake.Route("/v1/accounts/VA000001/positions", HttpAnswer::Text(200, kPositions));
        fake.Route("/v1/accounts/VA000002/balances",
                   HttpAnswer::Text(200, R"({"balances":{"total_cash":7}})"));
        fake.Route("/v1/accounts/VA000002/positions", HttpAnswer::Text(200, R"({"positions":"null"})"));
        fake.Route("/v1/accounts/VA000001/history", HttpAnswer::Text(200, kHistory));
        fake.Route(
            "/v1/accounts/VA000002/history",
            HttpAnswer::Text(
                200,
                R"({"history":{"event":{"amount":5,"date":"2018-07-01T00:00:00Z","type":"dividend"}}})"));
    }
    bool Refresh() {
        options_.SetLongOption(414, 1);
        holder->BeginAccountRequest();
        return holder->FinishAccountRefresh();
    }
};

TEST_F(TradierAccountsTest, TheProfileBalancesAndPositionsBecomeTheCurrentAccounts) {
    StoreSignIn(0.5);
    Serve();
    ASSERT_TRUE(Refresh());
    const auto accounts = holder->GetCurrentAccounts();
    ASSERT_EQ(accounts->CountAccounts(), 2);
    EXPECT_EQ(accounts->profileId, CString(L"id-gcostanza"));
    const CAccountInfo* first = accounts->FindOrAddAccount(L"VA000001", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cash, 1250.5);
    EXPECT_EQ(first->accountType, CString(L"margin"));
    EXPECT_EQ(first->optionLevel.value, 6);
    ASSERT_EQ(first->CountPositions(), 2);
    const CPosition* aapl = first->PositionAt(0);
    EXPECT_EQ(aapl->symbol, CString(L"AAPL"));
    EXPECT_EQ(aapl->quantity.value, 1.0);
    EXPECT_EQ(aapl->positionId.value, CString(L"130089"));
    EXPECT_DOUBLE_EQ(first->PositionAt(1)->purchasePrice.value, 100.0);
    const auto* balances = dynamic_cast<const CRawQuoteTradierBalances*>(first->tradierBalances.get());
    ASSERT_NE(balances, nullptr);
    EXPECT_EQ(balances->stockBuyingPower.value, 6363.86);  // the first of the shared slots stays
    const CAccountInfo* second = accounts->FindOrAddAccount(L"VA000002", false);
    EXPECT_EQ(second->cash, 7);
    EXPECT_EQ(second->CountPositions(), 0);  // "null": no positions
    for (const auto& request : fake.Requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.Header("Authorization"), "Bearer AT1");
    }
}

TEST_F(TradierAccountsTest, HistoryEventsBecomeTransactionsWithTheirKinds) {
    StoreSignIn(0.5);
    Serve();
    ASSERT_TRUE(Refresh());
    const auto accounts = holder->GetCurrentAccounts();
    const CAccountInfo* first = accounts->FindOrAddAccount(L"VA000001", false);
    ASSERT_EQ(first->transactions.size(), 3u);
    const struct {
        const wchar_t* kind;
        const wchar_t* description;
        int position;
    } expected[] = {{L"Buy", L"CALL", 0}, {L"Fees", L"Subscription fee", 1}, {L"", L"Moved", 2}};
    int n = 0;
    for (const auto& transaction : first->transactions) {
        const auto* event = dynamic_cast<const CRawQuoteTradierHistoryEvent*>(transaction->record.get());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(transaction->broker, 13);
        EXPECT_EQ(event->kind, CString(expected[n].kind));
        EXPECT_EQ(event->description.value, CString(expected[n].description));
        EXPECT_EQ(event->position.value, expected[n].position);
        EXPECT_TRUE(event->position.present);
        ++n;
    }
    const auto& buy = *first->transactions.front();
    EXPECT_EQ(buy.date, 43243.0);  // 2018-05-23
    const CTransactionRowValues row = buy.record->RowValues();
    EXPECT_EQ(row.timeText, CString(L"2018-05-23T00:00:00Z"));
    EXPECT_EQ(row.tradeType, CString(L"Equity"));
    EXPECT_EQ(row.netAmount, -150);
    EXPECT_EQ(row.commission, 1.5);
    EXPECT_EQ(row.eventLabel, CString(L"Buy"));
    // A single event object keeps its position unset.
    const CAccountInfo* second = accounts->FindOrAddAccount(L"VA000002", false);
    ASSERT_EQ(second->transactions.size(), 1u);
    const auto* dividend =
        dynamic_cast<const CRawQuoteTradierHistoryEvent*>(second->transactions.front()->record.get());
    EXPECT_EQ(dividend->kind, CString(L"Dividend"));
    EXPECT_FALSE(dividend->position.present);
}

TEST_F(TradierAccountsTest, AProfileWithoutAnAnswerKeepsTheLastGoodAccounts) {
    StoreSignIn(0.5);
    Serve();
    ASSERT_TRUE(Refresh());
    fake.Route("/v1/user/profile", HttpAnswer::Text(200, ""));
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 2);
}

TEST_F(TradierAccountsTest, WithoutASignInNothingIsAsked) {
    Serve();
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(fake.RequestCount(), 0u);
}

TEST_F(TradierAccountsTest, AccountNumbersGoIntoPathsEncoded) {
    CTradierSimpleRequest request;
    EXPECT_EQ(request.BuildRequestPath(CTradierSimpleRequest::kBalances, L"VA1/../x?y"),
              CString(L"/v1/accounts/VA1%2F..%2Fx%3Fy/balances"));
    EXPECT_EQ(request.lastPath, CString(L"/v1/accounts/VA1%2F..%2Fx%3Fy/balances"));
}

}  // namespace
