// The GUI tick's Tradier step, in process and without a browser: the browser's redirect from
// Tradier's authorize page reaches the local listener, and the next tick exchanges its code.

#include <gtest/gtest.h>

#include "engine/gui/broker_sign_ins.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/handle.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

class TradierSignInStepTest : public ::testing::Test {
  protected:
    TradierSignInStepTest() {
        jov::net::test::UseTestNetSettings();
        options_.Initialize();
        SetGlobalOptions(&options_);
        const std::string base = fake_.BaseUrl();
        options_.SetStringOption(jov::options::ids::kTradierApiHost,
                                 CString(std::wstring(base.begin(), base.end())));
        options_.SetStringOption(jov::options::ids::kTradierClientSecret, L"0123456789abcdef");
        InstallTradierHolder();
        port_ = jov::test::UnusedLocalPort();
        jov::net::SetListenerPortSequence({port_});
        listener_ = static_cast<CPortListenerThread*>(
            AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        listener_->Claim(CPortListenerThread::kSourceTradier);
        listener_->ResumeThread();
    }
    ~TradierSignInStepTest() override {
        listener_->ReleaseSource(CPortListenerThread::kAllSources);
        EXPECT_EQ(WaitForSingleObject(*listener_, 10000), WAIT_OBJECT_0);
        delete listener_;
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    // What the browser does after the user allowed access: it follows Tradier's redirect.
    void Redirect(const std::string& query) {
        CString received;
        const CString address(std::wstring(L"http://127.0.0.1:") + std::to_wstring(port_));
        for (int attempt = 0;
             attempt < 50 && !listener_->GetCapturedText(CLocalHttpServer::kTradierCode, received);
             ++attempt) {
            CjovCurlSingle browser;
            ASSERT_TRUE(browser.Open(L"browser", address, false, true));
            browser.Perform(CString(query), CString(), false);
            browser.OnComplete();
            if (!listener_->GetCapturedText(CLocalHttpServer::kTradierCode, received)) Sleep(100);
        }
        ASSERT_FALSE(received.IsEmpty());
    }

    jov::test::FakeHttpServer fake_{jov::test::FakeHttpServer::Scheme::Https};
    CGlobalOptions options_;
    CPortListenerThread* listener_ = nullptr;
    std::uint16_t port_ = 0;
};

TEST_F(TradierSignInStepTest, TheNextTickExchangesTheCapturedCode) {
    fake_.Route("/v1/oauth/accesstoken",
                HttpAnswer::Text(200, R"({"access_token":"AT1","refresh_token":"RT1","expires_in":86399})"));
    Redirect("/?code=C9&state=" + jov::sign_in::BeginState(SignInBroker::kTradier).ToUtf8());
    bool pending = true;
    EXPECT_TRUE(FinishTradierSignIn(listener_, pending));
    EXPECT_FALSE(pending);
    ASSERT_EQ(fake_.RequestCount(), 1u);
    EXPECT_EQ(fake_.Requests()[0].body, "grant_type=authorization_code&code=C9");
    EXPECT_EQ(fake_.Requests()[0].Header("Authorization").size(), 6u + 68u);
    EXPECT_EQ(options_.GetStringOption(406), CString(L"AT1"));
    EXPECT_TRUE(GetTradierHolder()->signedIn.load());
    // A later tick finds nothing pending and asks nothing more.
    EXPECT_FALSE(FinishTradierSignIn(listener_, pending));
    EXPECT_EQ(fake_.RequestCount(), 1u);
}

TEST_F(TradierSignInStepTest, OnlyTheStateOfThisSignInIsExchanged) {
    fake_.Route("/v1/oauth/accesstoken",
                HttpAnswer::Text(200, R"({"access_token":"AT1","refresh_token":"RT1"})"));
    const CString state = jov::sign_in::BeginState(SignInBroker::kTradier);
    EXPECT_EQ(state.Find(L"TradierJOV123"), 0);
    EXPECT_GT(state.GetLength(), 13 + 16);
    EXPECT_NE(jov::sign_in::BeginState(SignInBroker::kTradier), state) << "every sign-in has its own";
    // The fixed prefix alone, as any page could send it, or an older sign-in's state.
    Redirect("/?code=C9&state=TradierJOV123");
    bool pending = true;
    EXPECT_FALSE(FinishTradierSignIn(listener_, pending));
    EXPECT_TRUE(pending);
    EXPECT_EQ(fake_.RequestCount(), 0u);
}

TEST_F(TradierSignInStepTest, ARejectedCodeIsNotRetried) {
    fake_.Route("/v1/oauth/accesstoken", HttpAnswer::Text(400, "Invalid authorization code"));
    Redirect("/?code=C9&state=" + jov::sign_in::BeginState(SignInBroker::kTradier).ToUtf8());
    bool pending = true;
    EXPECT_FALSE(FinishTradierSignIn(listener_, pending));
    EXPECT_FALSE(pending);
    EXPECT_EQ(GetTradierHolder()->failureCount.load(), CTradierInfo::kRejected);
    pending = true;  // a new sign-in of the same run is refused without a request
    EXPECT_FALSE(FinishTradierSignIn(listener_, pending));
    EXPECT_EQ(fake_.RequestCount(), 1u);
}

TEST(TradierRedirectTest, TheCodeIsTheTextBeforeTheFirstAmpersand) {
    for (const auto& [received, code] : {std::pair{L"C9&state=TradierJOV123", L"C9"},
                                         std::pair{L"&state=TradierJOV123", L""}, std::pair{L"C9", L""}})
        EXPECT_EQ(TradierCodeOf(received), CString(code)) << jov::Utf8FromWide(received);
}

}  // namespace
