// The GUI thread's part of the TD Ameritrade sign-in, without a browser: a redirect that the
// local listener captured is exchanged for tokens on the next pass, and the first pass reminds
// the user to sign in again when the refresh token is about to end.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/gui/gui_thread.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

class TdaSignInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        SetGlobalOptions(&options_);
        ConnectNetworkLayerToOptions();
        const std::string base = api_.BaseUrl();
        options_.SetStringOption(jov::options::ids::kTdaApiHost,
                                 CString(std::wstring(base.begin(), base.end()).c_str()));
    }
    void TearDown() override {
        if (listener_) {
            listener_->ReleaseSource(CPortListenerThread::kAllSources);
            WaitForSingleObject(*listener_, 10000);
            delete listener_;
        }
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    // The listener thread as the TD Ameritrade sign-in starts it, serving on a port of its own.
    void StartListener() {
        port_ = jov::test::UnusedLocalPort();
        jov::net::SetListenerPortSequence({port_});
        listener_ = static_cast<CPortListenerThread*>(
            AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        ASSERT_NE(listener_, nullptr);
        listener_->Claim(CPortListenerThread::kSourceTDAmeritrade);
        listener_->ResumeThread();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!listener_->WithServer([](const CLocalHttpServer* server) { return server != nullptr; }) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The user's browser follows the broker's redirect to the listener.
    void Redirect(const CString& target) {
        CjovCurlSingle browser;
        CString base;
        base.Format(L"http://127.0.0.1:%d", port_);
        ASSERT_TRUE(browser.Open(L"browser", base, false, true));
        ASSERT_TRUE(browser.Perform(target, L"", false));
        browser.OnComplete();
        EXPECT_NE(browser.ResponseView().find("Confirmation received"), std::string::npos);
    }
    // A GUI thread object whose document knows the listener; its passes run on this thread.
    void AttachDocument(CGuiThread& gui) {
        auto* doc = new CGlobalDoc;
        doc->m_pPortListener = listener_;
        gui.m_pDocument = doc;
    }

    CGlobalOptions options_;
    jov::test::FakeHttpServer api_;
    CPortListenerThread* listener_ = nullptr;
    int port_ = 0;
};

TEST_F(TdaSignInTest, CapturedCodeIsExchangedWholeOnTheNextPassAndRetriedUntilItSucceeds) {
    StartListener();
    api_.RouteSequence(
        "/v1/oauth2/token",
        {HttpAnswer::Text(500, ""),
         HttpAnswer::Text(200, R"({"access_token":"acc-g","refresh_token":"ref-g","token_type":"Bearer",)"
                               R"("refresh_token_expires_in":7776000})")});
    CGuiThread gui;
    AttachDocument(gui);
    int succeeded = 0;
    gui.m_tdaSignInSucceeded = [&succeeded] { ++succeeded; };

    const CString state = jov::sign_in::BeginState(SignInBroker::kTDAmeritrade);
    Redirect(L"/?code=XYZ&state=" + state);
    gui.RunPass();
    EXPECT_EQ(api_.RequestCount(), 0u) << "no sign-in was pending";

    gui.m_bTdaCodePending = true;
    gui.RunPass();
    EXPECT_TRUE(gui.m_bTdaCodePending) << "a failed exchange stays pending";
    gui.RunPass();
    EXPECT_FALSE(gui.m_bTdaCodePending);
    EXPECT_EQ(succeeded, 1);
    gui.RunPass();
    ASSERT_EQ(api_.RequestCount(), 2u);

    const std::string body = api_.Requests().back().body;
    EXPECT_NE(body.find("grant_type=authorization_code&access_type=offline&code=XYZ&"), std::string::npos)
        << body;
    EXPECT_EQ(body.find("state"), std::string::npos) << "the state is not part of the code";
    // Without a redirect page of the maker's, the listener's own address is the redirect URI.
    const std::string redirect = "http%3A%2F%2F127.0.0.1%3A" + std::to_string(port_) + "%2F";
    EXPECT_NE(body.find("&redirect_uri=" + redirect), std::string::npos) << body;
    EXPECT_EQ(options_.GetStringOption(269), CString(L"acc-g"));
    EXPECT_EQ(options_.GetStringOption(270), CString(L"ref-g"));
    EXPECT_EQ(options_.GetLongOption(272), static_cast<int>(std::floor(jov::Clock::OleNow())) + 90);

    gui.m_pDocument.load()->m_pPortListener = nullptr;
}

// Only a redirect that brings this sign-in's state back is exchanged; the redirect URI it is
// exchanged with is the maker's page of the listener's port when that setting holds one.
TEST_F(TdaSignInTest, OnlyThePendingStateIsExchangedWithTheRedirectPageOfThePort) {
    StartListener();
    api_.Route("/v1/oauth2/token",
               HttpAnswer::Text(200, R"({"access_token":"acc-p","refresh_token":"ref-p",)"
                                     R"("token_type":"Bearer","refresh_token_expires_in":7776000})"));
    const struct {
        bool ownState;
        const wchar_t* page;
        const char* redirect;  // empty: no exchange
    } cases[] = {{false, L"", ""},
                 {true, L"https://maker.test/r/a.html", "https%3A%2F%2Fmaker.test%2Fr%2Fa.html"}};
    for (const auto& c : cases) {
        options_.SetStringOption(jov::options::ids::kListenerRedirectPage, c.page);
        const std::size_t before = api_.RequestCount();
        CGuiThread gui;
        AttachDocument(gui);
        const CString state = jov::sign_in::BeginState(SignInBroker::kTDAmeritrade);
        gui.m_bTdaCodePending = true;
        Redirect(L"/?code=XYZ&state=" + (c.ownState ? state : CString(L"planted") + state));
        gui.RunPass();
        gui.RunPass();
        if (*c.redirect == 0) {
            EXPECT_EQ(api_.RequestCount(), before) << "another state is not sent to the broker";
            EXPECT_TRUE(gui.m_bTdaCodePending);
        } else {
            ASSERT_EQ(api_.RequestCount(), before + 1);
            const std::string body = api_.Requests().back().body;
            EXPECT_NE(body.find(std::string("&redirect_uri=") + c.redirect), std::string::npos) << body;
            EXPECT_FALSE(gui.m_bTdaCodePending);
        }
        gui.m_pDocument.load()->m_pPortListener = nullptr;
    }
}

TEST_F(TdaSignInTest, ReminderAsksOnTheFirstPassOnlyWhenTheSignInEndsSoon) {
    const int today = static_cast<int>(std::floor(jov::Clock::OleNow()));
    const struct {
        int lastValidDay, reminderDays, opens;
    } cases[] = {{today + 1, 5, 1}, {today + 5, 5, 1}, {today + 6, 5, 0},
                 {0, 5, 0},         {today + 1, 0, 0}, {today - 3, 5, 1}};
    for (const auto& row : cases) {
        options_.SetLongOption(272, row.lastValidDay);
        options_.SetLongOption(343, row.reminderDays);
        CGuiThread gui;
        int opened = 0;
        gui.m_openTdaSignIn = [&opened] { ++opened; };
        gui.RunPass();
        gui.RunPass();
        gui.RunPass();
        EXPECT_EQ(opened, row.opens) << row.lastValidDay - today << " days left, reminder "
                                     << row.reminderDays;
    }
}

}  // namespace
