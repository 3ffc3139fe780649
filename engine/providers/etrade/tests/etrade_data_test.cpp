// The E*Trade data side: the account refresh into the holder, the error forms, the paths, the
// readers of transactions and option dates, and the quote reader.

#include <gtest/gtest.h>

#include <map>

#include "engine/core/date_helpers.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_records.h"
#include "engine/providers/etrade/tests/etrade_test_support.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

// Shapes follow E*Trade's published account API examples, trimmed to the members read.
constexpr char kAccountList[] = R"({"AccountListResponse":{"Accounts":{"Account":[
  {"accountId":"84010429","accountIdKey":"KEY1","accountMode":"MARGIN","accountDesc":"INDIVIDUAL",
   "accountName":"Main","accountType":"INDIVIDUAL","institutionType":"BROKERAGE","accountStatus":"ACTIVE"},
  {"accountId":"70000001","accountIdKey":"KEY2","accountType":"IRA"}]}}})";
constexpr char kBalance1[] = R"({"BalanceResponse":{"accountId":"84010429","Cash":{"moneyMktBalance":3},
  "Computed":{"netCash":1250.5,"cashBalance":1250.5,"RealTimeValues":{"totalAccountValue":9000}}}})";
constexpr char kPortfolio1[] =
    R"({"PortfolioResponse":{"AccountPortfolio":[{"accountId":"84010429","totalPages":2,
  "Position":[{"positionId":1,"symbolDescription":"MSFT","quantity":10,"pricePaid":300,"totalCost":3000,
               "commissions":4.95,"otherFees":0.05,"Product":{"symbol":"MSFT","securityType":"EQ"}},
              {"positionId":2,"symbolDescription":"AAPL","quantity":5,"totalCost":750}]}]}})";
constexpr char kTransactions1[] = R"({"TransactionListResponse":{"Transaction":[
  {"transactionId":11,"transactionDate":1700000000000,"amount":-3000,"transactionType":"Bought",
   "brokerage":{"product":{"symbol":"MSFT"},"quantity":10,"price":300,"fee":4.95}},
  {"transactionId":12,"transactionDate":1700000000,"amount":12,"transactionType":"Qualified Dividend"}],
  "moreTransactions":true,"transactionCount":2}})";

class ETradeDataTest : public ETradeTest {
  protected:
    void ServeAccounts() {
        fake.SetBody("/v1/accounts/list.json", 200, kAccountList);
        fake.SetBody("/v1/accounts/KEY1/balance.json", 200, kBalance1);
        fake.SetBody("/v1/accounts/KEY1/portfolio.json", 200, kPortfolio1);
        fake.SetBody("/v1/accounts/KEY1/transactions.json", 200, kTransactions1);
    }
    bool Refresh() {
        holder->BeginAccountRequest();
        return holder->FinishAccountRefresh();
    }
};

TEST_F(ETradeDataTest, RefreshFillsAccountsBalancesPositionsAndTransactions) {
    options_.SetLongOption(443, 1);
    StoreSignIn(1);
    holder->signedIn.store(true);
    ServeAccounts();
    ASSERT_TRUE(Refresh());
    const auto list = holder->GetCurrentAccounts();
    ASSERT_EQ(list->CountAccounts(), 2);
    CAccountInfo* main = list->FindOrAddAccount(L"84010429", false);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->cash, 1250.5);
    EXPECT_EQ(main->accountType, CString(L"INDIVIDUAL"));
    ASSERT_EQ(main->CountPositions(), 2);
    EXPECT_EQ(main->PositionAt(0)->symbol, CString(L"AAPL"));
    EXPECT_EQ(list->FindPosition(L"84010429", L"MSFT", false)->fees.value, 5);
    ASSERT_EQ(main->transactions.size(), 2u);
    // 1700000000 s after 1970 = 2023-11-14 22:13:20 UTC, in milliseconds or seconds alike.
    EXPECT_NEAR(main->transactions.front()->date, 1700000000.0 / 86400 + 25569, 1e-9);
    EXPECT_NEAR(main->transactions.back()->date, main->transactions.front()->date, 1e-9);
    EXPECT_EQ(main->transactions.back()->record->RowValues().eventLabel, CString(L"Dividend"));
    EXPECT_EQ(list->FindOrAddAccount(L"70000001", false)->CountPositions(), 0);
    EXPECT_EQ(fake.Requests("/v1/accounts/KEY1/portfolio.json"), 1);  // one page only
    EXPECT_EQ(fake.BadSignatures(), 0);

    auto request = PortfolioRequest(3, {{400012, L"84010429", nullptr}, {400002, L"84010429", L"MSFT"}});
    list->AnswerRequest(*request);
    EXPECT_EQ(AnswerText(*request, 1), CString(L"1250.5"));
    EXPECT_EQ(AnswerText(*request, 2), CString(L"10"));
}

TEST_F(ETradeDataTest, AStoredSignInIsRenewedByTheFirstRefreshAndAnExpiredOneIsNot) {
    options_.SetLongOption(443, 1);
    ServeAccounts();
    StoreSignIn(1);
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(fake.Requests("/oauth/renew_access_token"), 1);
    EXPECT_TRUE(holder->signedIn.load());
    EXPECT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 2);

    CETradeInfo expired;
    SetDoubleOption(438, jov::Clock::OleNow() - 0.5);
    EXPECT_FALSE(expired.RequestAccountData());
    EXPECT_EQ(fake.Requests("/oauth/renew_access_token"), 1);
    EXPECT_EQ(fake.Requests("/v1/accounts/list.json"), 1);
}

TEST_F(ETradeDataTest, AFailedAccountListKeepsTheCurrentAccounts) {
    options_.SetLongOption(443, 1);
    StoreSignIn(1);
    holder->signedIn.store(true);
    ServeAccounts();
    ASSERT_TRUE(Refresh());
    for (const char* failure : {"", R"({"Error":{"code":100,"message":"Service unavailable"}})"}) {
        fake.SetBody("/v1/accounts/list.json", 500, failure);
        holder->BeginAccountRequest();
        EXPECT_FALSE(holder->FinishAccountRefresh()) << failure;
        EXPECT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 2) << failure;
    }
    // A list without accounts is an answer: it is installed.
    fake.SetBody("/v1/accounts/list.json", 200, R"({"AccountListResponse":{"Accounts":{"Account":[]}}})");
    EXPECT_TRUE(holder->FinishAccountRefresh());
    EXPECT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 0);
    ServeAccounts();
    holder->BeginAccountRequest();
    ASSERT_TRUE(holder->FinishAccountRefresh());
    EXPECT_NE(LogText(3).Find(L"Account Data refresh failed"), -1);

    holder->signedIn.store(false);
    holder->validityChecked.store(true);
    EXPECT_FALSE(holder->RequestAccountData());
}

TEST_F(ETradeDataTest, ErrorFormsAreRecognisedOnlyExactlyAndShort) {
    struct Case {
        std::string body;
        int expected;
    };
    const std::string xml = "<Error><message>oauth_problem=token_rejected</message></Error>";
    const Case cases[] = {
        {"", CETradeConnect::kEmptyAnswer},
        {xml, CETradeConnect::kTokenRejected},
        {xml + std::string(500, ' '), CETradeConnect::kNoError},
        {R"({"Error":{"message":"oauth_problem=token_rejected"}})", CETradeConnect::kTokenRejected},
        {R"({"Error":{"code":1,"message":"oauth_problem=token_rejected"}})", CETradeConnect::kNoError},
        {"<Error><message>other</message></Error>", CETradeConnect::kNoError},
    };
    for (const Case& c : cases) {
        CETradeConnect connect(*holder);
        connect.m_strResponseNarrow = c.body;
        EXPECT_EQ(connect.CheckErrorResponse(), c.expected) << c.body;
    }
}

TEST_F(ETradeDataTest, PathsCarryTheDatesAndEncodeTheOptionSymbol) {
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(1710489600)));  // 2024-03-15 08:00
    CAccountInfo account(L"1");
    account.accountKey.value = L"KEY1";
    CETradeConnect connect(*holder);
    connect.CurrentAccount = &account;
    EXPECT_EQ(
        connect.FormatRequestPath(CETradeConnect::Transactions),
        CString(L"/v1/accounts/KEY1/transactions.json?startDate=12172023&endDate=03162024&sortorder=desc"));
    connect.OptionSymbol = L"A&B=1";
    EXPECT_EQ(connect.FormatRequestPath(CETradeConnect::OptionExpiryDates),
              CString(L"/v1/market/optionexpiredate.json?symbol=A%26B%3D1"));
}

TEST_F(ETradeDataTest, OptionDatesAreFiledByDayWithTheirType) {
    fake.SetBody("/v1/market/optionexpiredate.json", 200, R"({"OptionExpireDateResponse":{"ExpirationDate":[
        {"year":2024,"month":3,"day":15,"expiryType":"MONTHLY"},{"month":4,"day":1},
        {"year":2024,"month":3,"day":8,"expiryType":"WEEKLY"}]}})");
    StoreSignIn(1);
    CETradeConnect connect(*holder);
    connect.OptionSymbol = L"IBM";
    ASSERT_TRUE(connect.SendRequest(CETradeConnect::OptionExpiryDates));
    std::lock_guard guard(holder->OptionRoots().Lock());
    const COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"IBM", false);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->CountDates(), 2);
    EXPECT_EQ(chain->DateAt(0)->expiryText, CString(L"2024-3-8"));
    EXPECT_EQ(chain->DateAt(1)->expiryText, CString(L"2024-3-15"));
    EXPECT_EQ(chain->DateAt(1)->expirationType, CString(L"MONTHLY"));
}

class ETradeQuoteTest : public ETradeTest {
  protected:
    ETradeQuoteTest() : aapl(nullptr, 3), xyz(nullptr, 3) {
        aapl.SetSymbol(L"AAPL");
        xyz.SetSymbol(L"XYZ");
    }
    // One quote request of the batch's symbols, read into the batch.
    bool Poll(std::map<CString, CQuote2*>& batch) {
        CString list;
        for (const auto& [symbol, quote] : batch)
            list += (list.IsEmpty() ? L"" : L",") + EncodeETradeSymbol(symbol);
        CETradeConnect connect(*holder);
        const CString path = CETradeConnect::QuotePath(list);
        EXPECT_TRUE(connect.SignRequest(path));
        EXPECT_TRUE(connect.Perform(path, CString(), false));
        return connect.ReadQuotes(batch);
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 aapl;
    CQuote2 xyz;
};

TEST_F(ETradeQuoteTest, KnownSymbolsAreUpdatedAndInvalidOnesMarkedNotFound) {
    StoreSignIn(1);
    fake.SetLastTrade("AAPL", 190.5);
    std::map<CString, CQuote2*> batch = {{L"AAPL", &aapl}, {L"XYZ", &xyz}};
    Poll(batch);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(aapl.GetValue(100), 190.5);
    EXPECT_EQ(aapl.GetValue(114), 100);
    EXPECT_EQ(aapl.GetText(112), CString(L"AAPL Inc"));
    EXPECT_EQ(xyz.GetStatus(), 2);
    EXPECT_EQ(fake.BadSignatures(), 0);
}

TEST_F(ETradeQuoteTest, BidAndAskTimesReadTheirMonthFirstDates) {
    // E*Trade's quote page writes the times as "HH:MM:SS EDT MM-DD-YYYY"; a slashed date reads alike.
    StoreSignIn(1);
    fake.SetNextQuoteBody(R"({"QuoteResponse":{"QuoteData":[{"All":{"lastTrade":5,)"
                          R"("bidTime":"15:17:00 EDT 06-20-2018","askTime":"09:30:05 EST 12/03/2018"},)"
                          R"("Product":{"symbol":"AAPL","securityType":"EQ"}}]}})");
    std::map<CString, CQuote2*> batch = {{L"AAPL", &aapl}};
    Poll(batch);
    EXPECT_DOUBLE_EQ(aapl.GetValue(223), ParseDateText(L"2018-06-20", L"15:17:00"));
    EXPECT_DOUBLE_EQ(aapl.GetValue(224), ParseDateText(L"2018-12-03", L"09:30:05"));
}

TEST_F(ETradeQuoteTest, AnUnmatchedSymbolIsLoggedAndTheAskedOneMarkedNotFound) {
    StoreSignIn(1);
    fake.SetNextQuoteBody(
        R"({"QuoteResponse":{"QuoteData":[{"All":{"lastTrade":5,"symbolDescription":"APPLE INC"},
        "Product":{"symbol":"AAPL"}}]}})");
    CQuote2 lower(nullptr, 3);
    lower.SetSymbol(L"aapl");
    std::map<CString, CQuote2*> batch = {{L"aapl", &lower}};
    Poll(batch);
    EXPECT_NE(LogText(3).Find(L"Unmatched Symbol AAPL (APPLE INC)"), -1);
    EXPECT_EQ(lower.GetStatus(), 2);
}

TEST_F(ETradeQuoteTest, ARejectedTokenRenewsAndChangesNoQuote) {
    StoreSignIn(1);
    fake.SetNextQuoteBody("<Error><message>oauth_problem=token_rejected</message></Error>");
    std::map<CString, CQuote2*> batch = {{L"AAPL", &aapl}};
    EXPECT_FALSE(Poll(batch));
    EXPECT_EQ(fake.Requests("/oauth/renew_access_token"), 1);
    EXPECT_NE(aapl.GetStatus(), 2);
    EXPECT_EQ(batch.size(), 1u);
    EXPECT_TRUE(holder->signedIn.load());
}

TEST_F(ETradeQuoteTest, SymbolsAreEncodedAndSignedAsSent) {
    StoreSignIn(1);
    fake.SetLastTrade("AT&T", 17.25);
    CQuote2 att(nullptr, 3);
    att.SetSymbol(L"AT&T");
    std::map<CString, CQuote2*> batch = {{L"AT&T", &att}};
    Poll(batch);
    EXPECT_EQ(att.GetValue(100), 17.25);
    const auto requests = fake.server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().target.find("/v1/market/quote/AT%26T.json"), std::string::npos);
    EXPECT_EQ(fake.BadSignatures(), 0);
}

}  // namespace
