// The GUI tick's Schwab step, in process and without a browser: the sign-in page claims the
// listener and marks the sign-in pending, the fake Schwab's authorize page redirects to the
// local listener as Schwab's does, and the next tick exchanges the captured code.

#include <gtest/gtest.h>

#include "common/settings/settings_registry.h"
#include "engine/gui/broker_sign_ins.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_request.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/handle.h"
#include "platform/win/registry.h"
#include "tests/support/cstring_print.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

class SchwabSignInStepTest : public ::testing::Test {
  protected:
    SchwabSignInStepTest() {
        jov::net::test::UseTestNetSettings();
        options_.Initialize();
        SetGlobalOptions(&options_);
        const std::string base = fake_.BaseUrl();
        options_.SetStringOption(jov::options::ids::kSchwabApiHost,
                                 CString(base.substr(base.find("://") + 3).c_str()));
        options_.SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
        InstallSchwabHolder();
        const std::uint16_t port = jov::test::UnusedLocalPort();
        jov::net::SetListenerPortSequence({port});
        HttpAnswer redirect = HttpAnswer::Text(302, "");
        state_ = jov::sign_in::BeginState(SignInBroker::kSchwab);
        redirect.headers = {{"Location", "http://127.0.0.1:" + std::to_string(port) +
                                             "/?code=AB%40CD&session=XY&state=" + state_.ToUtf8()}};
        fake_.Route("/v1/oauth/authorize", redirect);
        fake_.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC1","refresh_token":"REF1","token_type":"Bearer"})"));
        listener_ = static_cast<CPortListenerThread*>(
            AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        listener_->Claim(CPortListenerThread::kSourceSchwab);
        listener_->ResumeThread();
    }
    ~SchwabSignInStepTest() override {
        listener_->ReleaseSource(CPortListenerThread::kAllSources);
        EXPECT_EQ(WaitForSingleObject(*listener_, 10000), WAIT_OBJECT_0);
        delete listener_;
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    // The sign-in page as the user's browser takes it: the authorize page, then its redirect.
    void FollowAuthorizePage() {
        const CString address = CString(fake_.BaseUrl().c_str()) + L"/v1/oauth/authorize?client_id=" +
                                options_.GetStringOption(jov::options::ids::kSchwabAppKey);
        CString received;
        for (int attempt = 0; attempt < 50 && !listener_->GetCapturedText(3, received); ++attempt) {
            CjovCurlSingle browser;
            ASSERT_TRUE(browser.Open(L"browser", address, false, true));
            browser.Perform(CString(), CString(), false);
            browser.OnComplete();
            if (!listener_->GetCapturedText(3, received)) Sleep(100);
        }
        ASSERT_EQ(received, L"AB%40CD&session=XY&state=" + state_);
    }
    std::size_t TokenCalls() const {
        std::size_t count = 0;
        for (const auto& request : fake_.Requests()) count += request.Path() == "/v1/oauth/token";
        return count;
    }

    jov::test::FakeHttpServer fake_{jov::test::FakeHttpServer::Scheme::Https};
    CGlobalOptions options_;
    CPortListenerThread* listener_ = nullptr;
    CString state_;
};

TEST_F(SchwabSignInStepTest, TheNextTickExchangesTheCapturedCode) {
    FollowAuthorizePage();
    bool pending = true;
    EXPECT_TRUE(FinishSchwabSignIn(listener_, pending));
    EXPECT_FALSE(pending);
    EXPECT_TRUE(GetSchwabHolder()->signedIn.load());
    ASSERT_EQ(TokenCalls(), 1u);
    const auto token = fake_.Requests().back();
    EXPECT_EQ(token.body, "grant_type=authorization_code&code=AB%40CD&redirect_uri=https%3A%2F%2F127.0.0.1");
    EXPECT_EQ(token.Header("Authorization").rfind("Basic ", 0), 0u);
    const std::int32_t today = SchwabDayNumber(jov::Clock::OleNow());
    EXPECT_EQ(options_.GetLongOption(423), today);
    EXPECT_EQ(options_.GetLongOption(424), today + 7);
    EXPECT_EQ(options_.GetStringOption(422), CString(L"REF1"));
    // The registry holds the tokens enciphered only.
    for (const wchar_t* name : {L"SCHWAB3", L"SCHWAB4"}) {
        const CString stored = ReadRegistryString(kEngineRegistryPrefix, kSettingsSection, name, L"");
        EXPECT_FALSE(stored.IsEmpty()) << name;
        EXPECT_LT(stored.Find(L"ACC1"), 0);
        EXPECT_LT(stored.Find(L"REF1"), 0);
    }
    // The first authorised request refreshes the access token.
    CSchwabSimpleRequest request;
    EXPECT_TRUE(request.PrepareBearerRequest());
    EXPECT_EQ(TokenCalls(), 2u);
    EXPECT_EQ(fake_.Requests().back().body, "grant_type=refresh_token&refresh_token=REF1");
    // A later tick finds nothing pending and asks nothing more.
    EXPECT_FALSE(FinishSchwabSignIn(listener_, pending));
    EXPECT_EQ(TokenCalls(), 2u);
}

TEST_F(SchwabSignInStepTest, ARedirectWithoutAPendingSignInIsNotExchanged) {
    FollowAuthorizePage();
    bool pending = false;
    EXPECT_FALSE(FinishSchwabSignIn(listener_, pending));
    EXPECT_EQ(TokenCalls(), 0u);
}

TEST_F(SchwabSignInStepTest, ARedirectWithAnotherStateIsNotExchanged) {
    struct Case {
        const char* name;
        void (*afterRedirect)();
    };
    const Case cases[] = {
        {"a newer sign-in began", [] { jov::sign_in::BeginState(SignInBroker::kSchwab); }},
        {"the sign-in ended", [] { jov::sign_in::EndState(SignInBroker::kSchwab); }},
    };
    FollowAuthorizePage();
    for (const Case& c : cases) {
        c.afterRedirect();
        bool pending = true;
        EXPECT_FALSE(FinishSchwabSignIn(listener_, pending)) << c.name;
        EXPECT_TRUE(pending) << c.name;
        EXPECT_EQ(TokenCalls(), 0u) << c.name;
    }
}

TEST(SchwabRedirectTest, TheCodeIsThePartBeforeTheFirstAmpersand) {
    EXPECT_EQ(SchwabCodeOfRedirect(L"AB%40CD&session=XY"), CString(L"AB%40CD"));
    EXPECT_EQ(SchwabCodeOfRedirect(L"&session=XY"), CString());
    EXPECT_EQ(SchwabCodeOfRedirect(L"ABCD"), CString());
}

}  // namespace
