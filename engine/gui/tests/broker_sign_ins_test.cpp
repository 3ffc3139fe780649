// The GUI tick's E*Trade step, in process and without a browser: the sign-in takes its request
// token, the fake E*Trade's authorization page redirects to the local listener as E*Trade's
// does, and the next tick exchanges what the listener captured.

#include <gtest/gtest.h>

#include "engine/gui/broker_sign_ins.h"
#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/handle.h"
#include "tests/support/cstring_print.h"
#include "tests/support/peers/closed_port.h"

namespace {

class ETradeSignInStepTest : public ::testing::Test {
  protected:
    ETradeSignInStepTest() {
        jov::net::test::UseTestNetSettings();
        options_.Initialize();
        SetGlobalOptions(&options_);
        jov::test::UseFakeETrade(options_, fake_);
        InstallBrokerHolders();
        const std::uint16_t port = jov::test::UnusedLocalPort();
        jov::net::SetListenerPortSequence({port});
        fake_.SetRedirectTarget("http://127.0.0.1:" + std::to_string(port));
        listener_ = static_cast<CPortListenerThread*>(
            AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        listener_->Claim(CPortListenerThread::kSourceETrade);
        listener_->ResumeThread();
    }
    ~ETradeSignInStepTest() override {
        listener_->ReleaseSource(CPortListenerThread::kAllSources);
        EXPECT_EQ(WaitForSingleObject(*listener_, 10000), WAIT_OBJECT_0);
        delete listener_;
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    // The sign-in page as the user's browser takes it: the authorization page, then its redirect.
    void FollowAuthorizationPage() {
        const CString address = CETradeConnect(*GetETradeHolder()).RequestRequestToken();
        ASSERT_FALSE(address.IsEmpty());
        CString received;
        for (int attempt = 0; attempt < 50 && !listener_->GetCapturedText(2, received); ++attempt) {
            CjovCurlSingle browser;
            ASSERT_TRUE(browser.Open(L"browser", address, false, true));
            browser.Perform(CString(), CString(), false);
            browser.OnComplete();
            if (!listener_->GetCapturedText(2, received)) Sleep(100);
        }
        ASSERT_EQ(received, CString(L"T1&oauth_verifier=V1"));
    }

    jov::test::FakeETradeServer fake_;
    CGlobalOptions options_;
    CPortListenerThread* listener_ = nullptr;
};

TEST_F(ETradeSignInStepTest, TheNextTickExchangesTheCapturedVerifier) {
    FollowAuthorizationPage();
    bool pending = true;
    EXPECT_TRUE(FinishETradeSignIn(listener_, pending));
    EXPECT_FALSE(pending);
    EXPECT_TRUE(GetETradeHolder()->signedIn.load());
    EXPECT_EQ(options_.GetStringOption(434), CString(L"A1/x"));
    EXPECT_EQ(fake_.BadSignatures(), 0);
    // A later tick finds nothing pending and asks nothing more.
    EXPECT_FALSE(FinishETradeSignIn(listener_, pending));
    EXPECT_EQ(fake_.Requests("/oauth/access_token"), 1);
}

TEST_F(ETradeSignInStepTest, ARedirectWithoutAPendingSignInIsNotExchanged) {
    FollowAuthorizationPage();
    bool pending = false;
    EXPECT_FALSE(FinishETradeSignIn(listener_, pending));
    EXPECT_EQ(fake_.Requests("/oauth/access_token"), 0);
    EXPECT_FALSE(GetETradeHolder()->signedIn.load());
}

TEST(ETradeRedirectTest, SplitsTokenAndVerifier) {
    struct Case {
        const wchar_t* received;
        const wchar_t* token;
        const wchar_t* verifier;
    };
    const Case cases[] = {{L"T1&oauth_verifier=V1", L"T1", L"V1"},
                          {L"&oauth_verifier=V1", L"", L""},
                          {L"T1", L"", L""},
                          {L"T%2B1&oauth_verifier=V1&extra=1", L"T%2B1", L"V1"}};
    for (const Case& c : cases) {
        CString token, verifier;
        SplitETradeRedirect(c.received, token, verifier);
        EXPECT_EQ(token, CString(c.token)) << c.received;
        EXPECT_EQ(verifier, CString(c.verifier)) << c.received;
    }
}

}  // namespace
