// The TD Ameritrade helper base: the day-to-epoch conversion, the user-principals reader and
// the streamer's LOGIN and other requests as the streamer sends them.

#include <memory>

#include "engine/core/json_document.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/providers/tda/tda_user_principals.h"
#include "engine/providers/tda/tests/tda_test_support.h"

namespace {

// The shape of TD Ameritrade's documented user-principals answer (fields=streamerSubscriptionKeys,
// streamerConnectionInfo), with made-up values.
constexpr const char* kPrincipals = R"({
  "authToken": "auth-1", "authToken": "auth-2", "userId": "user1", "userCdDomainId": "A000000012345678",
  "primaryAccountId": "123456789", "accessLevel": "CUS", "stalePassword": false,
  "streamerInfo": {"streamerBinaryUrl": "streamer-bin.example", "streamerSocketUrl": "streamer-ws.example",
    "token": "tok+en/1", "tokenTimestamp": "2024-03-15T14:30:05+0000", "userGroup": "ACCT",
    "accessLevel": "ACCT", "acl": "AKBPDT", "appId": "ABCD"},
  "professionalStatus": "NON_PROFESSIONAL",
  "quotes": {"isNyseDelayed": false, "isNasdaqDelayed": true, "isOpraDelayed": false},
  "streamerSubscriptionKeys": {"keys": [{"key": "k1"}, {"other": 1}]},
  "exchangeAgreements": {"NYSE_EXCHANGE_AGREEMENT": "ACCEPTED"},
  "accounts": [{"accountId": "123456789", "displayName": "me", "accountCdDomainId": "A000000098765432",
    "company": "AMER", "segment": "AMER", "acl": "AKBP",
    "authorizations": {"apex": false, "levelTwoQuotes": true, "stockTrading": true, "marginTrading": true,
      "streamingNews": false, "optionTradingLevel": "COVERED", "streamerAccess": true, "advancedMargin": false,
      "scottradeAccount": false, "autoPositionEffect": false}}]
})";

std::unique_ptr<CTDAUserPrincipals> ReadPrincipals(const char* text) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(text));
    return std::make_unique<CTDAUserPrincipals>(document.GetRoot());
}

class TdaHelperTest : public jov::test::TdaTest {};

TEST(TdaDayToEpoch, CountsFromTheEarliestDay) {
    EXPECT_EQ(DayToEpochMillis(25569), 0);
    EXPECT_EQ(DayToEpochMillis(45352), 1709251200000LL);  // 2024-03-01 00:00 UTC
    EXPECT_EQ(DayToEpochMillis(100), DayToEpochMillis(9495));
    EXPECT_EQ(DayToEpochMillis(9495), (9495LL - 25569) * 86400000);
}

TEST_F(TdaHelperTest, PrincipalsReaderTakesFirstOccurrencesAccountsAndKeys) {
    const auto principals = ReadPrincipals(kPrincipals);
    EXPECT_EQ(principals->authToken.text, CString(L"auth-1"))
        << "a repeated member does not replace the first";
    EXPECT_TRUE(principals->stalePassword.present);
    EXPECT_FALSE(principals->stalePassword.value);
    EXPECT_EQ(principals->streamerSocketUrl.text, CString(L"streamer-ws.example"));
    EXPECT_EQ(principals->streamerAccessLevel.text, CString(L"ACCT"));
    EXPECT_TRUE(principals->isNasdaqDelayed.value);
    EXPECT_FALSE(principals->isCmeDelayed.present);
    ASSERT_EQ(principals->subscriptionKeys.size(), 2u) << "an element without a key still adds one";
    EXPECT_EQ(principals->subscriptionKeys[0]->text, CString(L"k1"));
    EXPECT_FALSE(principals->subscriptionKeys[1]->present);
    ASSERT_EQ(principals->accounts.size(), 1u);
    const CTDAAccounts& account = *principals->accounts[0];
    EXPECT_EQ(account.company.text, CString(L"AMER"));
    EXPECT_TRUE(account.levelTwoQuotes.value);
    EXPECT_EQ(account.optionTradingLevel.text, CString(L"COVERED"));
    EXPECT_TRUE(account.streamerAccess.value);

    const auto empty = ReadPrincipals("{}");
    EXPECT_TRUE(empty->accounts.empty());
    EXPECT_FALSE(empty->userId.present);
}

TEST_F(TdaHelperTest, LoginCarriesTheEncodedCredentialInOrder) {
    auto principals = ReadPrincipals(kPrincipals);
    CTDAHelperFunctions helper;
    helper.userPrincipals = principals.get();
    EXPECT_EQ(helper.GetStreamerUrl(), CString(L"wss://streamer-ws.example/ws"));
    options.SetLongOption(276, 0);
    const std::string login = helper.BuildLoginRequest(4).ToUtf8();
    // 2024-03-15 14:30:05 as Unix milliseconds.
    const std::string credential =
        "userid%3D123456789%26token%3Dtok%2Ben/"
        "1%26company%3DAMER%26segment%3DAMER%26cddomain%3DA000000098765432"
        "%26usergroup%3DACCT%26accesslevel%3DACCT%26authorized%3DY%26acl%3DAKBPDT%26timestamp%3D1710513005000"
        "%26appid%3DABCD";
    EXPECT_EQ(login,
              R"({"requests":[{"service":"ADMIN","requestid":4,"command":"LOGIN","account":"123456789",)"
              R"("source":"ABCD","parameters":{"credential":")" +
                  credential + R"(","token":"tok+en/1","version":"1.0","qoslevel":0}}]})");
}

TEST_F(TdaHelperTest, QualityOfServiceOutsideZeroToFiveIsTwo) {
    auto principals = ReadPrincipals(kPrincipals);
    CTDAHelperFunctions helper;
    helper.userPrincipals = principals.get();
    const struct {
        int option;
        const char* level;
    } cases[] = {{0, "\"qoslevel\":0}"},
                 {5, "\"qoslevel\":5}"},
                 {6, "\"qoslevel\":2}"},
                 {7, "\"qoslevel\":2}"},
                 {-1, "\"qoslevel\":2}"}};
    for (const auto& row : cases) {
        options.SetLongOption(276, row.option);
        EXPECT_NE(helper.BuildLoginRequest(1).ToUtf8().find(row.level), std::string::npos) << row.option;
    }
}

TEST_F(TdaHelperTest, RequestsWithoutAccountsCarryNoAccountAndNoLogin) {
    auto principals = ReadPrincipals(R"({"streamerInfo":{"appId":"ABCD"},"accounts":[]})");
    CTDAHelperFunctions helper;
    EXPECT_EQ(helper.BuildStreamerRequest(0, L"ADMIN", L"LOGOUT", L"").ToUtf8(),
              R"({"requests":[{"service":"ADMIN","requestid":0,"command":"LOGOUT","parameters":{}}]})");
    helper.userPrincipals = principals.get();
    EXPECT_TRUE(helper.BuildLoginRequest(1).IsEmpty());
    EXPECT_EQ(helper.BuildStreamerRequest(2, L"QUOTE", L"SUBS", L"{\"keys\":\"BRK/B\",\"fields\":\"0,1\"}")
                  .ToUtf8(),
              R"({"requests":[{"service":"QUOTE","requestid":2,"command":"SUBS","source":"ABCD",)"
              R"("parameters":{"keys":"BRK/B","fields":"0,1"}}]})");
}

TEST_F(TdaHelperTest, FieldNumberTextsListTheirRanges) {
    CTDAHelperFunctions helper;
    EXPECT_EQ(helper.fieldNumbers[0].Left(9), CString(L"&T=0+1+2+"));
    EXPECT_NE(helper.fieldNumbers[0].Find(L"+18+22+"), -1);
    EXPECT_EQ(helper.fieldNumbers[0].Right(9), CString(L"+37+38+40"));
    EXPECT_TRUE(helper.fieldNumbers[2].IsEmpty());
    EXPECT_EQ(helper.fieldNumbers[7].Right(9), CString(L"16,18,19,20,21,22,23,24,25,26,27,28").Right(9));
    EXPECT_EQ(helper.historicSourceId, 1005u);
    EXPECT_EQ(helper.realtimeSourceId, 9);
}

}  // namespace
