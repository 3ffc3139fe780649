#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/brokers/account_info.h"
#include "engine/net/read_write_file_helper.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"

namespace {

using jov::test::HttpAnswer;

class SchwabReadersTest : public SchwabTest {
  protected:
    SchwabReadersTest() {
        // Signed in with a fresh access token.
        options_.SetStringOption(419, L"AT");
        holder->signedIn.store(true);
        fake.Route("/trader/v1/accounts", HttpAnswer::Text(200, Recorded("accounts.json")));
        fake.Route("/trader/v1/accounts/accountNumbers",
                   HttpAnswer::Text(200, Recorded("account_numbers.json")));
        fake.Route("/trader/v1/accounts/HASH%2F1%2BA/transactions",
                   HttpAnswer::Text(200, Recorded("transactions.json")));
        fake.Route("/trader/v1/accounts/HASH2/transactions", HttpAnswer::Text(200, "[]"));
        fake.Route("/trader/v1/userPreference", HttpAnswer::Text(200, Recorded("user_preference.json")));
    }

    bool Refresh() {
        CSchwabSimpleRequest request;
        EXPECT_TRUE(request.PrepareBearerRequest());
        return request.RefreshAccounts();
    }
    CAccountInfo* Pending(const wchar_t* id) {
        return holder->GetPendingAccounts().FindOrAddAccount(id, false);
    }
};

TEST_F(SchwabReadersTest, AccountRefreshReadsAccountsPositionsAndBalances) {
    ASSERT_TRUE(Refresh());
    for (const auto& seen : fake.Requests())
        EXPECT_EQ(seen.Header("Authorization"), "Bearer AT") << seen.target;
    ASSERT_EQ(holder->GetPendingAccounts().CountAccounts(), 2);
    CAccountInfo* margin = Pending(L"12345678");
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->accountType, CString(L"MARGIN"));
    EXPECT_EQ(margin->accountDescription.value, CString(L"securitiesAccount"));
    EXPECT_EQ(margin->accountKey.value, CString(L"HASH/1+A"));
    EXPECT_DOUBLE_EQ(margin->cash, 1234.5);
    EXPECT_DOUBLE_EQ(margin->buyingPower, 5000.25);  // the first of a repeated member
    EXPECT_DOUBLE_EQ(margin->buyingPowerNonMarginable, 2500);
    EXPECT_DOUBLE_EQ(margin->dayTradingBuyingPower, 10000);
    EXPECT_DOUBLE_EQ(margin->maintenanceRequirement, 300);
    EXPECT_DOUBLE_EQ(margin->margin, 0);  // no marginBalance member
    auto* current = dynamic_cast<CRawQuoteSchwabCurrentBalances*>(margin->schwabCurrentBalances.get());
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->marginBalance.present);
    auto* initial = dynamic_cast<CRawQuoteSchwabInitialBalances*>(margin->schwabInitialBalances.get());
    ASSERT_NE(initial, nullptr);
    EXPECT_TRUE(initial->isInCall.present);
    EXPECT_EQ(initial->isInCall.value, 1);

    struct Expected {
        const wchar_t* symbol;
        double quantity, purchasePrice, cost;
    } expected[] = {{L"BRK/B", 10, 300, 3000}, {L"PBR/PRA", 20, 12.5, 250}, {L"XYZ", -5, 10, -50}};
    ASSERT_EQ(margin->CountPositions(), 3);
    for (int p = 0; p < 3; ++p) {
        const CPosition* position = margin->PositionAt(p);
        EXPECT_EQ(position->symbol, CString(expected[p].symbol));
        EXPECT_EQ(position->accountId, CString(L"12345678"));
        EXPECT_DOUBLE_EQ(position->quantity.value, expected[p].quantity);
        EXPECT_DOUBLE_EQ(position->purchasePrice.value, expected[p].purchasePrice);
        EXPECT_DOUBLE_EQ(position->cost.value, expected[p].cost);
    }

    CAccountInfo* cash = Pending(L"87654321");
    ASSERT_NE(cash, nullptr);
    EXPECT_DOUBLE_EQ(cash->cash, 0);  // "NaN" as text
    EXPECT_DOUBLE_EQ(cash->buyingPower, 750.5);
    CSchwabAggregatedBalance balance;
    ASSERT_TRUE(holder->GetAggregatedBalance(balance));
    EXPECT_DOUBLE_EQ(balance.currentLiquidationValue, 6000.5);
    EXPECT_DOUBLE_EQ(balance.liquidationValue, 6001.5);
}

TEST_F(SchwabReadersTest, TransactionsAreSummarisedFromTheirTransferItems) {
    ASSERT_TRUE(Refresh());
    CAccountInfo* margin = Pending(L"12345678");
    ASSERT_NE(margin, nullptr);
    ASSERT_EQ(margin->transactions.size(), 5u);
    std::vector<const CRawQuoteSchwabTransaction*> records;
    for (const auto& info : margin->transactions) {
        EXPECT_EQ(info->broker, 14);
        EXPECT_EQ(info->account, CString(L"12345678"));
        records.push_back(dynamic_cast<const CRawQuoteSchwabTransaction*>(info->record.get()));
        ASSERT_NE(records.back(), nullptr);
    }
    const CRawQuoteSchwabTransaction& trade = *records[0];
    EXPECT_NEAR(trade.commission, 1.02, 1e-12);
    EXPECT_EQ(trade.eventText, CString(L"Open"));
    EXPECT_EQ(trade.symbol, CString(L"XYZ"));
    EXPECT_DOUBLE_EQ(trade.price, 25.5);
    EXPECT_DOUBLE_EQ(trade.quantity, 100);
    EXPECT_EQ(trade.instrumentType, CString(L"COMMON_STOCK"));
    EXPECT_EQ(trade.positionId.value, 123);
    EXPECT_EQ(trade.description.value, CString(L"Bought XYZ"));
    EXPECT_NEAR(margin->transactions.front()->date, 45352.0 + 14.5 / 24, 1e-9);  // 2024-03-01 14:30
    const CTransactionRowValues row = trade.RowValues();
    ASSERT_TRUE(row.schwab.has_value());
    EXPECT_EQ(row.schwab->positionId, CString(L"123"));
    EXPECT_EQ(row.schwab->orderId, CString(L"0"));
    EXPECT_EQ(row.eventLabel, CString(L"Open"));

    EXPECT_EQ(records[1]->eventText, CString(L"Dividend/Interest"));
    EXPECT_DOUBLE_EQ(records[1]->price, 3.25);
    EXPECT_TRUE(records[1]->symbol.IsEmpty());
    EXPECT_EQ(records[2]->eventText, CString(L"Close"));  // the second closing item wins
    EXPECT_EQ(records[2]->symbol, CString(L"BRK/B"));
    EXPECT_DOUBLE_EQ(records[2]->quantity, -7);
    EXPECT_EQ(records[3]->eventText, CString(L"Journal"));
    EXPECT_EQ(records[3]->dateTime, 0.0);
    EXPECT_TRUE(records[4]->eventText.IsEmpty());
}

TEST_F(SchwabReadersTest, SymbolRewrites) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"BRK.B", L"BRK/B"}, {L"PBR-A", L"PBR/PRA"}, {L"XYZ-A", L"XYZ/PRA"}, {L"ABC", L"ABC"},
        {L"AB.CD", L"AB.CD"}, {L"A.B.C", L"A.B.C"},   {L"B-A", L"B-A"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SchwabSymbolToEngine(in), CString(out)) << jov::Utf8FromWide(in);
}

TEST_F(SchwabReadersTest, TransactionsPathCoversTheLastYearAndEncodesTheKey) {
    jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2025) / 3 / 10) + std::chrono::hours(12));
    CSchwabSimpleRequest request;
    EXPECT_EQ(request.BuildRequestPath(kSchwabTransactions, L"K/1&x=2"),
              CString(L"/trader/v1/accounts/K%2F1%26x%3D2/transactions?startDate=2024-03-15T00:00:00.000Z"
                      L"&endDate=2025-03-11T23:59:59.000Z"
                      L"&types=TRADE,DIVIDEND_OR_INTEREST,RECEIVE_AND_DELIVER,JOURNAL,MEMORANDUM"));
    EXPECT_EQ(request.lastPath, request.BuildRequestPath(kSchwabTransactions, L"K/1&x=2"));
    EXPECT_TRUE(request.BuildRequestPath(42, CString()).IsEmpty());
}

TEST_F(SchwabReadersTest, UserPreferenceIsRequestedOnceAndFillsTheLists) {
    EXPECT_TRUE(holder->RequestUserPreferenceOnce());
    EXPECT_TRUE(holder->RequestUserPreferenceOnce());
    EXPECT_EQ(Requests("/trader/v1/userPreference"), 1u);
    EXPECT_EQ(holder->CountAccountInfos(), 1u);
    EXPECT_EQ(holder->CountStreamerInfos(), 2u);
    EXPECT_EQ(holder->CountOffers(), 1u);
    JsonFixture fixture(Recorded("user_preference.json"));
    auto root = fixture.Root();
    auto accounts = root->GetChild();
    auto element = accounts->GetChild();
    const CRawQuoteSchwabAccountInfo info(*element);
    EXPECT_EQ(info.primaryAccount.value, 0);  // the text "true" is no boolean
    EXPECT_EQ(info.primaryAccount.present, 1);
    EXPECT_EQ(info.nickName.value, CString(L"Main Account"));
}

TEST_F(SchwabReadersTest, TheDocumentedAnswersReadAsSchwabsOwn) {
    // The documented user preference is a list of one preference document.
    fake.Route("/trader/v1/userPreference",
               HttpAnswer::Text(200, Recorded("user_preference_documented.json")));
    EXPECT_TRUE(holder->RequestUserPreferenceOnce());
    EXPECT_EQ(holder->CountAccountInfos(), 1u);
    EXPECT_EQ(holder->CountStreamerInfos(), 1u);
    EXPECT_EQ(holder->CountOffers(), 1u);
    // Its margin account's current balances carry no cash balance: the initial balances give it.
    fake.Route("/trader/v1/accounts", HttpAnswer::Text(200, Recorded("accounts_documented.json")));
    fake.Route("/trader/v1/accounts/accountNumbers",
               HttpAnswer::Text(200, Recorded("account_numbers_documented.json")));
    ASSERT_TRUE(Refresh());
    CAccountInfo* margin = Pending(L"11112222");
    ASSERT_NE(margin, nullptr);
    EXPECT_DOUBLE_EQ(margin->cash, 1250.5);
    EXPECT_DOUBLE_EQ(margin->buyingPower, 4000.75);
    CAccountInfo* cash = Pending(L"33334444");
    ASSERT_NE(cash, nullptr);
    EXPECT_DOUBLE_EQ(cash->cash, 10);
}

// The raw answers are kept only when asked for; the transactions file is named by the account's
// hash value (its '/' made '~'), never by its number, is its user's alone and carries no token.
TEST_F(SchwabReadersTest, RawAnswerDumpsAreOptInPrivateAndNamedByTheHash) {
    const auto dump = [](const wchar_t* name) {
        return CReadWriteFileHelper::ComposePath(426, L"Accounts", name, CString()).ToUtf8();
    };
    const std::string transactions = dump(L"Transactions_HASH~1+A.json");
    const std::string accounts = dump(L"Accounts.json");
    options_.SetStringOption(419, L"tok-Zq81Vw");

    ASSERT_EQ(options_.GetLongOption(jov::options::ids::kSchwabDumpAnswers), 0);
    ASSERT_TRUE(Refresh());
    EXPECT_FALSE(std::ifstream(transactions));
    EXPECT_FALSE(std::ifstream(accounts));

    // A dump left from before, readable by others, is narrowed before the new answer goes in.
    std::filesystem::create_directories(std::filesystem::path(accounts).parent_path());
    std::ofstream(accounts) << "stale";
    ASSERT_EQ(::chmod(accounts.c_str(), 0644), 0);
    options_.SetLongOption(jov::options::ids::kSchwabDumpAnswers, 1);
    ASSERT_TRUE(Refresh());
    for (const std::string& path : {transactions, accounts}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        EXPECT_FALSE(text.str().empty()) << path;
        EXPECT_EQ(text.str().find("stale"), std::string::npos) << path;
        EXPECT_EQ(text.str().find("tok-Zq81Vw"), std::string::npos) << path;
    }
    EXPECT_FALSE(std::ifstream(dump(L"Transactions_12345678.json")));
}

TEST_F(SchwabReadersTest, AFailedAccountsRequestLeavesNothingToInstall) {
    for (const HttpAnswer& answer : {HttpAnswer::Text(500, R"({"message":"down"})"), Dropped()}) {
        fake.Route("/trader/v1/accounts", answer);
        EXPECT_FALSE(Refresh());
    }
    EXPECT_EQ(Requests("/trader/v1/accounts/accountNumbers"), 0u);
}

TEST_F(SchwabReadersTest, AStoredSignInRefreshesItsTokenAndAFailedRefreshKeepsTheCurrentList) {
    // As a new run finds it: no access token, a refresh token valid until tomorrow.
    options_.SetStringOption(419, CString());
    holder->signedIn.store(false);
    StoreSignIn(SchwabDayNumber(jov::Clock::OleNow()) + 1);
    AnswerTokens(200, R"({"access_token":"AT9","token_type":"Bearer"})");
    options_.SetLongOption(429, 1);
    holder->BeginAccountRequest();
    ASSERT_TRUE(holder->FinishAccountRefresh());
    EXPECT_EQ(Requests("/v1/oauth/token"), 1u);
    EXPECT_EQ(Requests("/trader/v1/userPreference"), 1u);
    EXPECT_EQ(fake.Requests().back().Header("Authorization"), "Bearer AT9");
    ASSERT_EQ(holder->GetCurrentAccounts()->CountAccounts(), 2);

    for (const HttpAnswer& answer : {HttpAnswer::Text(500, R"({"message":"down"})"), Dropped()}) {
        fake.Route("/trader/v1/accounts", answer);
        GetStatusLog(kSchwabLog)->Clear();
        holder->BeginAccountRequest();
        EXPECT_FALSE(holder->FinishAccountRefresh());
        EXPECT_EQ(Occurrences(LogText(kSchwabLog), L"Account Data refresh failed"), 1);
        const auto current = holder->GetCurrentAccounts();
        ASSERT_EQ(current->CountAccounts(), 2);
        EXPECT_DOUBLE_EQ(current->FindOrAddAccount(L"12345678", false)->cash, 1234.5);
    }
}

}  // namespace
