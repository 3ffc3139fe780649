// The E*Trade sign-in: request token, verifier exchange, token storage and validity, renewal.

#include <gtest/gtest.h>

#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/tests/etrade_test_support.h"

namespace {

using SignInTest = ETradeTest;

TEST_F(SignInTest, RequestTokenGivesTheAuthorizationPageAndIsKeptDecoded) {
    fake.requestToken = "T1%2Bz";
    CETradeConnect connect(*holder);
    const CString address = connect.RequestRequestToken();
    EXPECT_EQ(address, CString((fake.BaseUrl() + "/e/t/etws/authorize?key=" +
                                jov::test::FakeETradeServer::kConsumerKey + "&token=T1%2Bz")
                                   .c_str()));
    EXPECT_EQ(holder->GetRequestToken(), CString(L"T1+z"));
    EXPECT_EQ(holder->GetRequestTokenSecret(), CString(L"S1"));
    EXPECT_EQ(fake.BadSignatures(), 0);

    fake.server.Route("/oauth/request_token",
                      jov::test::HttpAnswer::Text(200, "oauth_token=T2&oauth_token_secret=S2"));
    EXPECT_TRUE(CETradeConnect(*holder).RequestRequestToken().IsEmpty());
    EXPECT_EQ(holder->GetRequestToken(), CString(L"T1+z"));
}

TEST_F(SignInTest, ExchangeStoresTheTokenEncipheredAndSignsIn) {
    // 2024-03-15 08:00 UTC (the tests' local time is UTC).
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(1710489600)));
    ASSERT_FALSE(CETradeConnect(*holder).RequestRequestToken().IsEmpty());
    // Another token than the one held is never sent.
    EXPECT_FALSE(holder->ExchangeVerifier(L"T9", L"V1"));
    EXPECT_EQ(fake.Requests("/oauth/access_token"), 0);
    EXPECT_FALSE(holder->signedIn.load());

    ASSERT_TRUE(holder->ExchangeVerifier(L"T1", L"V1"));
    EXPECT_TRUE(holder->signedIn.load());
    EXPECT_TRUE(holder->validityChecked.load());
    EXPECT_EQ(options_.GetStringOption(434), CString(L"A1/x"));
    EXPECT_EQ(options_.GetStringOption(436), CString(L"AS1"));
    // Held enciphered: the stored texts are not the clear ones.
    EXPECT_NE(options_.GetStringOption(433), CString(L"A1/x"));
    EXPECT_NE(options_.GetStringOption(435), CString(L"AS1"));
    const double now = jov::Clock::OleNow();
    EXPECT_DOUBLE_EQ(GetDoubleOption(437), now);
    EXPECT_NEAR(GetDoubleOption(444), now + 110.0 / 1440.0, 1e-9);
    EXPECT_EQ(fake.BadSignatures(), 0);
    // The secrets stay out of the E*Trade log.
    EXPECT_EQ(LogText(3).Find(L"AS1"), -1);
    EXPECT_EQ(LogText(3).Find(L"S1"), -1);
}

TEST_F(SignInTest, AFailedExchangeLeavesTheConnectionClosed) {
    ASSERT_FALSE(CETradeConnect(*holder).RequestRequestToken().IsEmpty());
    EXPECT_FALSE(holder->ExchangeVerifier(L"T1", L"wrong"));
    EXPECT_FALSE(holder->signedIn.load());
    EXPECT_TRUE(options_.GetStringOption(434).IsEmpty());
}

TEST(TokenValidityTest, EndsAtTheNextEasternMidnightInLocalTime) {
    // Local time 6 hours ahead of Eastern (0.25 day); day 45366 is 2024-03-15.
    struct Case {
        double now;
        bool known;
        double expected;
    };
    const Case cases[] = {
        {45366 + 3.0 / 24, true, 45366 + 6.0 / 24},  // 03:00 gives 06:00 the same day
        {45366 + 7.0 / 24, true, 45367 + 6.0 / 24},  // 07:00 gives 06:00 the next day
        {45366 + 7.0 / 24, false, 45367},            // no offset: the next local midnight
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ETradeTokenValidUntil(c.now, c.known, 0.25), c.expected, 1e-9) << c.now;
}

TEST_F(SignInTest, RenewalWhileValidThenClosedForTheRunAfterExpiry) {
    StoreSignIn(0.5);
    EXPECT_TRUE(holder->RenewToken());
    EXPECT_TRUE(holder->RenewToken());
    EXPECT_TRUE(holder->signedIn.load());
    EXPECT_EQ(fake.Requests("/oauth/renew_access_token"), 2);
    EXPECT_EQ(Occurrences(LogText(3), L"Access Token has been renewed"), 1);
    EXPECT_NEAR(GetDoubleOption(444), jov::Clock::OleNow() + 110.0 / 1440.0, 1e-4);

    fake.renewAnswers = false;
    EXPECT_FALSE(holder->RenewToken());  // not confirmed: the connection stays closed
    EXPECT_FALSE(holder->signedIn.load());

    SetDoubleOption(438, jov::Clock::OleNow() - 0.1);
    EXPECT_FALSE(holder->RenewToken());
    EXPECT_TRUE(holder->validityChecked.load());
    EXPECT_FALSE(holder->RenewToken());
    EXPECT_EQ(fake.Requests("/oauth/renew_access_token"), 3);
    EXPECT_EQ(fake.BadSignatures(), 0);
}

}  // namespace
