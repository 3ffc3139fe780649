// The account model: order and uniqueness of accounts and positions, the portfolio read-out,
// the E*Trade and Interactive Brokers readers, the optional-member convention and the totals.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/brokers/account_list.h"
#include "engine/brokers/tests/broker_test_support.h"

namespace {

// The selector tests rely on the id given here, because accounts are ordered, replaced and looked
// up by accountId; every other member keeps its default.
std::unique_ptr<CAccountInfo> Account(const wchar_t* id) { return std::make_unique<CAccountInfo>(id); }

// Ids compare by character code, so capitals come before small letters: B2, A1, a0 are added and
// stand as A1, B2, a0. An order that ignored case would put a0 first and shift every place the
// request below asks for.
TEST(AccountListTest, AccountsStandInOrdinalOrderAndSelectorsPickThem) {
    CAccountList list(3);
    for (const wchar_t* id : {L"B2", L"A1", L"a0"}) list.AddAccount(Account(id));
    ASSERT_EQ(list.CountAccounts(), 3);
    EXPECT_EQ(list.AccountAt(0)->accountId, CString(L"A1"));
    EXPECT_EQ(list.AccountAt(1)->accountId, CString(L"B2"));
    EXPECT_EQ(list.AccountAt(2)->accountId, CString(L"a0"));

    // An account selector is read as an id or as a place counted from 1. The sign of a place is
    // dropped: -3 gives the third account, a0, whereas counting from the end would give A1. Empty
    // text and 00 fall back to the first account, and 4 lies past the end, so its row gets status
    // 3.
    auto request = PortfolioRequest(3, {{400000, L"1", nullptr},
                                        {400000, L"-3", nullptr},
                                        {400000, L"4", nullptr},
                                        {400000, L"", nullptr},
                                        {400000, L"00", nullptr},
                                        {400000, L"a0", nullptr},
                                        {400006, nullptr, nullptr},
                                        {400009, L"1", nullptr}});
    list.AnswerRequest(*request);
    const wchar_t* expected[] = {L"A1", L"a0", L"status 3", L"A1", L"A1", L"a0", L"3", L"status 3"};
    for (LONG row = 1; row <= 8; ++row)
        EXPECT_EQ(AnswerText(*request, row), CString(expected[row - 1])) << row;
}

// The same digits can be an id or a place, and the size of the number decides: 12345678 is looked
// up as an id, while 25 is taken as a place even though an account with that id exists.
TEST(AccountListTest, NumericIdsFromTheLimitSelectByIdBelowItByPlace) {
    CAccountList list(14);
    // Gives the ids 101 to 130, except that the seventh is 12345678 in place of 107. As text it
    // sorts between 123 and 124, so it stands 23rd.
    for (int i = 1; i <= 30; ++i) {
        CString id;
        id.Format(L"%d", i == 7 ? 12345678 : 100 + i);
        list.AddAccount(Account(id));
    }
    // This id sorts last, at place 31, so the two readings of the selector 25 lead to different
    // accounts: place 25 holds 125.
    list.AddAccount(Account(L"25"));
    auto request = PortfolioRequest(14, {{400000, L"12345678", nullptr}, {400000, L"25", nullptr}});
    list.AnswerRequest(*request);
    EXPECT_EQ(AnswerText(*request, 1), CString(L"12345678"));
    // Selectors count from 1 and AccountAt from 0, so place 25 is index 24.
    EXPECT_EQ(AnswerText(*request, 2), list.AccountAt(24)->accountId);
    EXPECT_NE(AnswerText(*request, 2), CString(L"25"));
}

TEST(AccountListTest, PositionsBySymbolOrPlaceAndFeesOfETrade) {
    JsonFixture json(R"({"positionId":1,"symbolDescription":"MSFT","commissions":4.95,"otherFees":0.05,
                        "quantity":10,"totalCost":1000,"pricePaid":100})");
    CAccountList list(3);
    CAccountInfo* account = list.AddAccount(Account(L"A1"));
    auto position = std::make_unique<CPosition>(L"A1");
    // The position gets its symbol from symbolDescription, so it must be read before AddPosition,
    // which orders and replaces positions by symbol.
    position->ReadETrade(*json.Root());
    account->AddPosition(std::move(position));
    // Added second but standing first, since AAPL sorts before MSFT. That makes MSFT place 2, and
    // the row asking for the quantity at place 2 answers 10.
    account->FindOrAddPosition(L"AAPL", true);

    // Field 400004 answers the fees, commissions plus otherFees: 4.95 + 0.05 = 5. Place 3 and the
    // symbol IBM match none of the two positions and get status 3, while -1 still selects a
    // position and so gets a number.
    auto request = PortfolioRequest(3, {{400001, L"A1", L"MSFT"},
                                        {400004, L"A1", L"MSFT"},
                                        {400002, L"A1", L"2"},
                                        {400005, L"A1", L"MSFT"},
                                        {400001, L"A1", L"3"},
                                        {400001, L"A1", L"IBM"},
                                        {400007, L"A1", nullptr},
                                        {400003, L"A1", L"-1"}});
    list.AnswerRequest(*request);
    const wchar_t* expected[] = {L"MSFT", L"5", L"10", L"1000", L"status 3", L"status 3", L"2", L"0"};
    for (LONG row = 1; row <= 8; ++row)
        EXPECT_EQ(AnswerText(*request, row), CString(expected[row - 1])) << row;
}

// A count has an answer even without accounts, so 400006 gives 0; a field that needs an account
// has nothing to read and gives status 3.
TEST(AccountListTest, EmptyListAnswersZeroAccountsAndStatusElsewhere) {
    CAccountList list(8);
    auto request = PortfolioRequest(8, {{400006, nullptr, nullptr}, {400012, nullptr, nullptr}});
    list.AnswerRequest(*request);
    EXPECT_EQ(AnswerText(*request, 1), CString(L"0"));
    EXPECT_EQ(AnswerText(*request, 2), CString(L"status 3"));
}

TEST(AccountListTest, ASecondRecordWithAKnownKeyReplacesTheFirst) {
    CAccountList list(3);
    CAccountInfo* first = list.AddAccount(Account(L"A1"));
    first->cash = 1;
    auto second = Account(L"A1");
    second->cash = 2;
    // The new record takes the place of the old one under the same id, so the pointer in first
    // must not be used from here on.
    list.AddAccount(std::move(second));
    ASSERT_EQ(list.CountAccounts(), 1);
    EXPECT_EQ(list.FindOrAddAccount(L"A1", false)->cash, 2);

    // Fetched again from the list, because the account that now stands there is the second record.
    CAccountInfo* account = list.AccountAt(0);
    auto one = std::make_unique<CPosition>(L"A1", L"MSFT");
    one->quantity.value = 1;
    auto two = std::make_unique<CPosition>(L"A1", L"MSFT");
    two->quantity.value = 2;
    account->AddPosition(std::move(one));
    account->AddPosition(std::move(two));
    EXPECT_EQ(account->CountPositions(), 1);
    EXPECT_EQ(list.FindPosition(L"A1", L"MSFT", false)->quantity.value, 2);
    EXPECT_EQ(list.CountPositions(), 1);
    // With false the lookup gives null and creates nothing, not even the account, so the count
    // stays 1. With true it creates both B9 and its position X, and the position count over all
    // accounts goes from 1 to 2.
    EXPECT_EQ(list.FindPosition(L"B9", L"X", false), nullptr);
    EXPECT_EQ(list.CountAccounts(), 1);
    EXPECT_NE(list.FindPosition(L"B9", L"X", true), nullptr);
    EXPECT_EQ(list.CountPositions(), 2);
}

TEST(PositionTest, SetTotalsDerivesGainsAndAccumulates) {
    // Hand computation: gain 150 - 100 = 50 (50 % of 100); day gain 150 - 120 = 30 (25 % of 120).
    struct Case {
        double cost, value, previous;
        bool accumulate;
        double gain, gainPercent, dayGain, dayGainPercent;
    };
    // A value of 0 gives no gain at all, where plain subtraction would give -100. A cost of 0
    // makes the whole value the gain but leaves both percentages at 0, even the day's, although 30
    // of 120 would be 25.
    const Case cases[] = {
        {100, 0, 0, false, 0, 0, 0, 0},
        {100, 150, 120, false, 50, 50, 30, 25},
        {0, 150, 120, false, 150, 0, 30, 0},
    };
    for (const Case& c : cases) {
        CPosition position(L"A", L"{Positions}");
        position.SetTotals(c.cost, c.value, c.previous, c.accumulate);
        EXPECT_TRUE(position.cost.present);
        EXPECT_DOUBLE_EQ(position.gain, c.gain) << c.cost << " " << c.value;
        EXPECT_DOUBLE_EQ(position.gainPercent, c.gainPercent) << c.cost << " " << c.value;
        EXPECT_DOUBLE_EQ(position.dayGain, c.dayGain);
        EXPECT_DOUBLE_EQ(position.dayGainPercent, c.dayGainPercent);
    }
    // With accumulate set, the amounts add up and the percentages are worked out again from the
    // sums: gain 300 - 200 = 100 is 50 % of 200, and day gain 300 - 240 = 60 is 25 % of 240.
    // Adding the percentages would give 100 and 50.
    CPosition total(L"{All}", L"{Positions}");
    total.SetTotals(100, 150, 120, true);
    total.SetTotals(100, 150, 120, true);
    EXPECT_DOUBLE_EQ(total.cost.value, 200);
    EXPECT_DOUBLE_EQ(total.value, 300);
    EXPECT_DOUBLE_EQ(total.gainPercent, 50);
    EXPECT_DOUBLE_EQ(total.dayGainPercent, 25);
}

TEST(PositionTest, ETradeReaderTakesFirstOccurrenceNestedObjectsAndReplacesTabs) {
    // In the raw literal the backslash and t reach the parser as a JSON escape, which yields the
    // tab that the reader turns into a space. The second quantity, the quantity inside the unknown
    // object and the ProductId under Quick are there to be passed over.
    JsonFixture json(R"({"symbolDescription":"IBM\tX","quantity":5,"quantity":9,"unknown":{"quantity":1},
        "Product":{"symbol":"IBM","securityType":"EQ","expiryYear":2025,"strikePrice":12.5,
                   "productId":{"symbol":"IBMP"}},
        "Quick":{"lastTrade":101.5,"lastTradeTime":1700000000,"ProductId":{"symbol":"other"}},
        "dateAcquired":1690000000000})");
    CPosition position(L"A1");
    position.ReadETrade(*json.Root());
    EXPECT_EQ(position.symbol, CString(L"IBM X"));
    EXPECT_EQ(position.quantity.value, 5);
    EXPECT_EQ(position.productSymbol.value, CString(L"IBM"));
    EXPECT_EQ(position.expiryYear.value, 2025);
    EXPECT_EQ(position.strikePrice.value, 12.5);
    EXPECT_EQ(position.productIdSymbol.value, CString(L"IBMP"));
    EXPECT_EQ(position.lastTrade.value, 101.5);
    // Times arrive as JSON numbers but are kept as text, digit for digit.
    EXPECT_EQ(position.lastTradeTime.value, CString(L"1700000000"));
    EXPECT_EQ(position.dateAcquired.value, CString(L"1690000000000"));
    // Fees and cost count as present although the text has no commissions, otherFees or totalCost;
    // marketValue is present only when its member was read.
    EXPECT_TRUE(position.fees.present);
    EXPECT_TRUE(position.cost.present);
    EXPECT_FALSE(position.marketValue.present);
}

TEST(OptionalBoolTest, OnlyTheLiteralTrueIsSetAndTheFirstMemberWins) {
    struct Case {
        const char* json;
        int value;
    };
    // A member with the right name is always consumed and marks the field present; the value
    // becomes 1 for the literal true alone, not for the text "true" or the number 1.
    const Case cases[] = {{R"({"flag":true})", 1}, {R"({"flag":false})", 0},
                          {R"({"flag":null})", 0}, {R"({"flag":"true"})", 0},
                          {R"({"flag":1})", 0},    {R"({"flag":true,"flag":false})", 1}};
    for (const Case& c : cases) {
        JsonFixture json(c.json);
        auto item = json.Root();
        OptionalBool field;
        EXPECT_TRUE(JsonReadOptionalBool(field, L"flag", *item)) << c.json;
        EXPECT_EQ(field.value, c.value) << c.json;
        EXPECT_EQ(field.present, 1);
        // Only the last case has a second member. The field is already present, so the call
        // refuses it and the value stays 1.
        if (item->Next()) {
            EXPECT_FALSE(JsonReadOptionalBool(field, L"flag", *item));
        }
        EXPECT_EQ(field.value, c.value) << c.json;
    }
    // Member names are matched with their case: Flag is not flag, and the field stays absent.
    JsonFixture json(R"({"Flag":true})");
    OptionalBool field;
    EXPECT_FALSE(JsonReadOptionalBool(field, L"flag", *json.Root()));
    EXPECT_EQ(field.present, 0);
}

TEST(AccountInfoTest, ETradeAccountReaderSetsIdTypeAndFlags) {
    JsonFixture json(
        R"({"accountId":"84010429","accountIdKey":"JIdOIAcSpwR1Jva7RQBraQ","accountMode":"MARGIN",
        "accountDesc":"INDIVIDUAL","accountName":"Brokerage","accountType":"INDIVIDUAL","institutionType":"BROKERAGE",
        "accountStatus":"ACTIVE","closedDate":0,"shareWorksAccount":false,"fcManagedMssbClosedAccount":true})");
    CAccountInfo account;
    account.ReadETradeAccount(*json.Root());
    EXPECT_EQ(account.accountId, CString(L"84010429"));
    EXPECT_EQ(account.accountType, CString(L"INDIVIDUAL"));
    EXPECT_EQ(account.accountKey.value, CString(L"JIdOIAcSpwR1Jva7RQBraQ"));
    // A date of 0 still counts as present, since presence records that the member was there and
    // not what it held.
    EXPECT_TRUE(account.closedDate.present);
    EXPECT_EQ(account.shareWorksAccount.present, 1);
    EXPECT_EQ(account.shareWorksAccount.value, 0);
    EXPECT_EQ(account.fcManagedClosedAccount.value, 1);
}

TEST(AccountInfoTest, IBValuesMoveOnlyBeyondTheToleranceAndTextsStayTexts) {
    CAccountInfo account(L"U123");
    account.SetIBAccountValue(L"TotalCashValue", L"1000");
    // A change of 0.00005 lies within the tolerance and is dropped, while the later change of 0.5
    // is taken. Both cash and totalCashValue follow this one tag.
    account.SetIBAccountValue(L"TotalCashValue", L"1000.00005");
    EXPECT_EQ(account.cash, 1000);
    EXPECT_EQ(account.totalCashValue.value, 1000);
    account.SetIBAccountValue(L"TotalCashValue", L"1000.5");
    EXPECT_EQ(account.cash, 1000.5);
    account.SetIBAccountValue(L"InitMarginReq", L"250");
    EXPECT_EQ(account.margin, 250);
    // This tag is kept as text only, so the numeric buyingPower stays 0.
    account.SetIBAccountValue(L"BuyingPower", L"5000");
    EXPECT_EQ(account.buyingPower, 0);
    EXPECT_EQ(account.ibTexts[IBTextTagIndex(L"BuyingPower")].value, CString(L"5000"));
    account.SetIBAccountValue(L"AccountType", L"INDIVIDUAL");
    EXPECT_EQ(account.accountType, CString(L"INDIVIDUAL"));
    // Tags are matched with their case and unknown ones are ignored. The value 1 is far outside
    // the tolerance, so a match would have shown in cash.
    account.SetIBAccountValue(L"totalcashvalue", L"1");
    account.SetIBAccountValue(L"Unknown", L"1");
    EXPECT_EQ(account.cash, 1000.5);
}

}  // namespace
