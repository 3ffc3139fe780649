// What a broker's sign-in window says and where it sends the browser, read from a real options
// store without a display.

#include <gtest/gtest.h>

#include "engine/gui/sign_in/authorize_address.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/gui/sign_in/sign_in_status.h"
#include "engine/net/listener_port.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/com/ole_date_time.h"
#include "tests/support/cstring_print.h"

namespace {

namespace ids = jov::options::ids;
using jov::sign_in::AuthorizeAddress;

class SignInTextsTest : public ::testing::Test {
  protected:
    SignInTextsTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        jov::net::SetListenerPortSequence({8601});
    }
    ~SignInTextsTest() override {
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    CGlobalOptions options_;
};

const double k14March2026 = COleDateTime(2026, 3, 14, 0, 0, 0).m_dt;

TEST_F(SignInTextsTest, StatusFollowsTheStoredTokenAndDates) {
    struct Case {
        SignInBroker broker;
        const wchar_t* token;
        double authorizedOn, validTill;
        const wchar_t* status;
        const wchar_t* success;
        bool signedIn;
    };
    const double tillTime = k14March2026 + 0.75;  // 18:00
    const Case cases[] = {
        {SignInBroker::kSchwab, L"", k14March2026 - 7, k14March2026, L"No Access", L"", false},
        {SignInBroker::kSchwab, L"tok", 0, k14March2026, L", Valid till 14 March 2026",
         L"Valid till 14 March 2026", true},
        {SignInBroker::kSchwab, L"tok", k14March2026 - 7, k14March2026,
         L"Authorized on 07 March 2026, Valid till 14 March 2026", L"Valid till 14 March 2026", true},
        {SignInBroker::kSchwab, L"tok", k14March2026, 0, L"Authorized on 14 March 2026", L"", true},
        {SignInBroker::kTDAmeritrade, L"tok", 0, k14March2026, L", Valid till 14 March 2026",
         L"Valid till 14 March 2026", true},
        {SignInBroker::kTradier, L"tok", 0, tillTime, L", Valid till 14 March 2026 (with AUTO-RENEW)",
         L"Valid till 14 March 2026 (with AUTO-RENEW)", true},
        {SignInBroker::kETrade, L"tok", 0, tillTime, L", Valid till 14 March 2026 18:00",
         L"Valid till 14 March 2026 18:00", true},
        {SignInBroker::kETrade, L"", 0, tillTime, L"No Access", L"", false},
    };
    for (const Case& c : cases) {
        const int broker = static_cast<int>(c.broker);
        switch (c.broker) {
            case SignInBroker::kSchwab:
                options_.SetStringOption(420, c.token);
                options_.SetLongOption(423, static_cast<std::int32_t>(c.authorizedOn));
                options_.SetLongOption(424, static_cast<std::int32_t>(c.validTill));
                break;
            case SignInBroker::kTDAmeritrade:
                options_.SetStringOption(268, c.token);
                options_.SetLongOption(271, static_cast<std::int32_t>(c.authorizedOn));
                options_.SetLongOption(272, static_cast<std::int32_t>(c.validTill));
                break;
            case SignInBroker::kTradier:
                options_.SetStringOption(405, c.token);
                options_.SetLongOption(407, static_cast<std::int32_t>(c.authorizedOn));
                options_.SetDoubleOption(408, c.validTill);
                break;
            case SignInBroker::kETrade:
                options_.SetStringOption(433, c.token);
                options_.SetDoubleOption(437, c.authorizedOn);
                options_.SetDoubleOption(438, c.validTill);
                break;
        }
        const SignInStatus status = FillSignInStatus(c.broker, options_);
        EXPECT_EQ(status.status, CString(c.status)) << broker;
        EXPECT_EQ(status.successMessage, CString(c.success)) << broker;
        EXPECT_EQ(status.signedIn, c.signedIn) << broker;
        EXPECT_EQ(status.instruction.Find(L"Please use the secure "), 0) << broker;
    }
}

TEST_F(SignInTextsTest, AuthorizeAddressesCarryTheIdentityTheRedirectAndAFreshState) {
    options_.SetStringOption(ids::kSchwabRedirectUri, L"");
    options_.SetStringOption(ids::kSchwabAuthHost, L"http://127.0.0.1:9000/");
    const CString schwab = AuthorizeAddress(SignInBroker::kSchwab);
    EXPECT_EQ(schwab,
              L"http://127.0.0.1:9000/v1/oauth/authorize?client_id=KBraTwshk3qv81Dyx5LpHz7EWMS2Rt6J"
              L"&redirect_uri=http%3A%2F%2F127.0.0.1%3A8601%2F&state=" +
                  jov::sign_in::ExpectedState(SignInBroker::kSchwab));
    EXPECT_NE(AuthorizeAddress(SignInBroker::kSchwab), schwab) << "a new sign-in, a new state";

    const CString tradier = AuthorizeAddress(SignInBroker::kTradier);
    EXPECT_EQ(
        tradier.Find(L"https://api.tradier.com//v1/oauth/authorize?client_id=nRowcph5ymuQBWKNDrMeb9X1tSPYdVCE"
                     L"&scope=market,stream&state=TradierJOV123"),
        0)
        << tradier.ToUtf8();

    const CString tdaDefault = AuthorizeAddress(SignInBroker::kTDAmeritrade);
    EXPECT_EQ(tdaDefault.Find(
                  L"https://auth.tdameritrade.com/auth?response_type=code&redirect_uri=http%3A%2F%2F127.0.0."
                  L"1%3A8601%2F&client_id=KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT%40OQBV.YYYSYTZ&state="),
              0)
        << tdaDefault.ToUtf8();
    options_.SetStringOption(284, L"MYKEY");
    EXPECT_NE(AuthorizeAddress(SignInBroker::kTDAmeritrade).Find(L"&client_id=MYKEY%40OQBV.YYYSYTZ&"), -1);
}

TEST_F(SignInTextsTest, OnlyHttpsOrLoopbackAddressesAreOpened) {
    struct Case {
        const wchar_t* address;
        bool allowed;
    };
    const Case cases[] = {
        {L"https://api.schwabapi.com/v1/oauth/authorize", true},
        {L"HTTPS://auth.tdameritrade.com/auth", true},
        {L"http://127.0.0.1:9000/v1/oauth/authorize", true},
        {L"http://localhost/auth", true},
        {L"http://[::1]:80/auth", true},
        {L"http://api.schwabapi.com/v1/oauth/authorize", false},
        {L"http://127.0.0.1.evil.example/auth", false},
        {L"http://127.0.0.1@evil.example/auth", false},
        {L"ftp://127.0.0.1/auth", false},
        {L"https://", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jov::sign_in::IsAllowedAuthorizationAddress(c.address), c.allowed)
            << CString(c.address).ToUtf8();
    // A plain-http host of a broker gives no address at all.
    options_.SetStringOption(ids::kSchwabAuthHost, L"http://api.schwabapi.com");
    EXPECT_TRUE(AuthorizeAddress(SignInBroker::kSchwab).IsEmpty());
}

TEST(SignInStateTest, RedirectFieldsAreReadAndTheStateIsStripped) {
    struct Case {
        const wchar_t* received;
        const wchar_t* state;
        const wchar_t* withoutState;
    };
    const Case cases[] = {
        {L"C1&state=S1", L"S1", L"C1"},
        {L"C1&session=X&state=S1&more=2", L"S1", L"C1&session=X&more=2"},
        {L"C1&xstate=S1", L"", L"C1&xstate=S1"},
        {L"state=S1", L"", L"state=S1"},  // the first field is the code, whatever it holds
        {L"C1", L"", L"C1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jov::sign_in::QueryValue(c.received, L"state"), CString(c.state))
            << CString(c.received).ToUtf8();
        EXPECT_EQ(jov::sign_in::WithoutState(c.received), CString(c.withoutState))
            << CString(c.received).ToUtf8();
    }
    const CString state = jov::sign_in::BeginState(SignInBroker::kSchwab);
    EXPECT_TRUE(jov::sign_in::StateMatches(SignInBroker::kSchwab, L"C1&state=" + state));
    EXPECT_FALSE(jov::sign_in::StateMatches(SignInBroker::kSchwab, L"C1&state=" + state + L"0"));
    EXPECT_FALSE(jov::sign_in::StateMatches(SignInBroker::kTDAmeritrade, L"C1&state=" + state));
    jov::sign_in::EndState(SignInBroker::kSchwab);
    EXPECT_FALSE(jov::sign_in::StateMatches(SignInBroker::kSchwab, L"C1&state=" + state));
    EXPECT_FALSE(jov::sign_in::StateMatches(SignInBroker::kSchwab, L"C1&state="));
}

}  // namespace
