// The brokers' sign-in windows without a display: which open, the redirect listener they share,
// the success progress and closing, over a real listener thread on 127.0.0.1.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/sign_in/sign_in_listener.h"
#include "engine/gui/sign_in/sign_in_windows.h"
#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/port_listener_thread.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/ui/web_sign_in_view.h"
#include "platform/win/app.h"
#include "platform/win/message_box.h"
#include "tests/support/cstring_print.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

namespace ids = jov::options::ids;

class SignInWindowsTest : public ::testing::Test {
  protected:
    SignInWindowsTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        // The sign-in pages stay on this machine.
        options_.SetStringOption(ids::kSchwabAuthHost, L"http://127.0.0.1:9/");
        options_.SetStringOption(ids::kTradierAuthHost, L"http://127.0.0.1:9/");
        options_.GetRealtimeSourceList().AddSource(L"SCHWAB", L"", L"", 14, 0);
        options_.GetHistoricSourceList().AddSource(L"TRADIER", L"", L"", 1037, 0);
        jov::net::SetListenerPortSequence({jov::test::UnusedLocalPort()});
        previous_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            messages_.push_back(box.text);
            return IDOK;
        });
    }
    ~SignInWindowsTest() override {
        windows_.CloseAll();
        if (listener_) jov::sign_in::ReleaseSignInListener(listener_, SignInBroker::kSchwab);
        jov::SetMessageBoxHandler(previous_);
        jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
        SetGlobalOptions(nullptr);
    }
    CPortListenerThread* Thread() const {
        return listener_ ? dynamic_cast<CPortListenerThread*>(listener_->GetWinThread()) : nullptr;
    }

    static CString MainLog() {
        CString log;
        GetStatusLog(kMainStatusLog)->GetText(log);
        return log;
    }

    CGlobalOptions options_;
    IPortListener* listener_ = nullptr;
    std::vector<SignInBroker> pending_;
    std::vector<CString> messages_;
    jov::MessageBoxHandler previous_;
    CSignInWindows windows_{
        {[this] { return &listener_; }, [this](SignInBroker broker) { pending_.push_back(broker); }}};
};

TEST_F(SignInWindowsTest, WindowsShareTheListenerAndTheLastOneStopsIt) {
    windows_.Open(SignInBroker::kTradier);
    ASSERT_NE(windows_.Find(SignInBroker::kTradier), nullptr);
    CPortListenerThread* thread = Thread();
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(jov::net::ListenerPort(), -1);
    EXPECT_EQ(windows_.Find(SignInBroker::kTradier)->GetView().GetContent().caption,
              CString(L"JOV2 Secure Signin - Tradier"));
    // The window was sent to Tradier's page with this sign-in's state.
    const CString tradierPage = windows_.Find(SignInBroker::kTradier)->GetView().GetLastNavigation();
    EXPECT_NE(tradierPage.Find(L"&state=" + jov::sign_in::ExpectedState(SignInBroker::kTradier)), -1);

    windows_.Open(SignInBroker::kSchwab);
    ASSERT_NE(windows_.Find(SignInBroker::kSchwab), nullptr);
    EXPECT_EQ(Thread(), thread) << "the running listener is shared";
    EXPECT_EQ(pending_, (std::vector<SignInBroker>{SignInBroker::kTradier, SignInBroker::kSchwab}));

    // A second request only brings the open window to the front.
    CDialogOAUTHLoginBase* schwab = windows_.Find(SignInBroker::kSchwab);
    windows_.Open(SignInBroker::kSchwab);
    EXPECT_EQ(windows_.Find(SignInBroker::kSchwab), schwab);
    EXPECT_EQ(pending_.size(), 2u);

    windows_.Find(SignInBroker::kTradier)->CloseSignIn();
    EXPECT_EQ(windows_.Find(SignInBroker::kTradier), nullptr);
    EXPECT_EQ(Thread(), thread) << "Schwab still waits";
    EXPECT_TRUE(jov::sign_in::ExpectedState(SignInBroker::kTradier).IsEmpty());

    schwab->CloseSignIn();
    EXPECT_EQ(listener_, nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SignInWindowsTest, NoFreePortOrNoSourceOpensNothing) {
    windows_.Open(SignInBroker::kETrade);  // in neither source list
    EXPECT_EQ(windows_.Find(SignInBroker::kETrade), nullptr);
    EXPECT_EQ(listener_, nullptr);
    EXPECT_TRUE(messages_.empty());

    std::vector<std::unique_ptr<jov::test::ClosedPort>> taken;
    std::vector<std::int32_t> ports;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(std::make_unique<jov::test::ClosedPort>());
        ports.push_back(taken.back()->Port());
    }
    jov::net::SetListenerPortSequence(ports);
    windows_.Open(SignInBroker::kSchwab);
    EXPECT_EQ(windows_.Find(SignInBroker::kSchwab), nullptr);
    EXPECT_EQ(listener_, nullptr);
    EXPECT_TRUE(pending_.empty());
    EXPECT_EQ(messages_, std::vector<CString>{L"Could not get free port, please contact support."});
}

TEST_F(SignInWindowsTest, SuccessProgressRunsItsCourseOrIsCancelled) {
    struct Case {
        bool cancel;
        int ticksToClose;
    };
    const Case cases[] = {
        {false, CDialogOAUTHLoginBase::kProgressRange / CDialogOAUTHLoginBase::kProgressStep}, {true, 0}};
    for (const Case& c : cases) {
        options_.SetStringOption(420, L"");
        windows_.Open(SignInBroker::kSchwab);
        CDialogOAUTHLoginBase* dialog = windows_.Find(SignInBroker::kSchwab);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetStatus().status, CString(L"No Access"));
        windows_.OnSignInSuccess(SignInBroker::kSchwab);
        EXPECT_FALSE(dialog->HasProgress()) << "not signed in: no progress";

        options_.SetStringOption(420, L"refresh");
        options_.SetLongOption(424, 46100);
        windows_.OnSignInSuccess(SignInBroker::kSchwab);
        ASSERT_TRUE(dialog->HasProgress());
        EXPECT_TRUE(dialog->GetView().IsProgressShown());
        EXPECT_EQ(dialog->GetStatus().successMessage.Find(L"Valid till "), 0);
        if (c.cancel) {
            dialog->CancelProgress();
        } else {
            for (int tick = 1; tick < c.ticksToClose; ++tick) dialog->OnProgressTick();
            EXPECT_EQ(windows_.Find(SignInBroker::kSchwab), dialog) << "open until the last tick";
            dialog->OnProgressTick();
        }
        EXPECT_EQ(windows_.Find(SignInBroker::kSchwab), nullptr) << c.cancel;
        EXPECT_EQ(listener_, nullptr) << c.cancel;
    }
}

// Both waits on the listener end: a listener that never serves is given up, and one whose thread
// does not end is logged and left to end by itself.
TEST_F(SignInWindowsTest, ListenerWaitsEndWhenTheListenerDoesNot) {
    const jov::sign_in::ListenerWaits defaults = jov::sign_in::GetListenerWaits();
    EXPECT_EQ(defaults.start, std::chrono::milliseconds(2000));
    EXPECT_EQ(defaults.stop, std::chrono::milliseconds(10000));
    jov::sign_in::SetListenerWaits({std::chrono::milliseconds(50), defaults.stop});
    {
        jov::test::ClosedPort taken;
        jov::net::SetListenerPortSequence({taken.Port()});
        EXPECT_EQ(
            jov::sign_in::ClaimSignInListener(listener_, SignInBroker::kSchwab, std::chrono::milliseconds(0)),
            -1);
        EXPECT_EQ(listener_, nullptr);
    }

    // A listener thread that cannot run (never resumed) cannot end within the stop's wait.
    jov::sign_in::SetListenerWaits({defaults.start, std::chrono::milliseconds(50)});
    auto* stuck = static_cast<CPortListenerThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(stuck, nullptr);
    stuck->Claim(CPortListenerThread::kSourceSchwab);
    listener_ = stuck;
    jov::sign_in::ReleaseSignInListener(listener_, SignInBroker::kSchwab);
    EXPECT_EQ(listener_, nullptr);
    CString log;
    GetStatusLog(kMainStatusLog)->GetText(log);
    EXPECT_NE(log.Find(L"the PortListener thread did not end; left running."), -1);
    jov::sign_in::SetListenerWaits(defaults);
    // Left, it ends by itself once it runs.
    stuck->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(*stuck, 20000), WAIT_OBJECT_0);
    delete stuck;
}

// The windows of TD Ameritrade and Tradier send their browsers to the brokers' pages (here fake
// ones on 127.0.0.1) with the identity, the listener's redirect address and this sign-in's state.
TEST_F(SignInWindowsTest, TdAmeritradeAndTradierWindowsAskTheirPagesForTheSignIn) {
    jov::test::FakeHttpServer page;
    const CString host(page.BaseUrl().c_str());
    options_.SetStringOption(ids::kTdaAuthHost, host);
    options_.SetStringOption(ids::kTradierAuthHost, host + L"/");
    options_.GetHistoricSourceList().AddSource(L"TDA", L"", L"", 1005, 0);
    struct Case {
        SignInBroker broker;
        const char* path;
        CString query;  // up to the state
    };
    const Case cases[] = {
        {SignInBroker::kTDAmeritrade, "/auth",
         L"response_type=code&redirect_uri=" + ListenerRedirectUri() +
             L"&client_id=KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT%40OQBV.YYYSYTZ&state="},
        {SignInBroker::kTradier, "//v1/oauth/authorize",
         CString(L"client_id=nRowcph5ymuQBWKNDrMeb9X1tSPYdVCE&scope=market,stream&state=") +
             jov::sign_in::kTradierStatePrefix},
    };
    for (const Case& c : cases) {
        windows_.Open(c.broker);
        CDialogOAUTHLoginBase* dialog = windows_.Find(c.broker);
        ASSERT_NE(dialog, nullptr);
        const CString address = dialog->GetView().GetLastNavigation();
        EXPECT_EQ(address.Find(host + CString(c.path) + L"?" + c.query), 0) << address.ToUtf8();
        // The page as the browser asks for it.
        CjovCurlSingle browser;
        ASSERT_TRUE(browser.Open(L"browser", host, false, true));
        ASSERT_TRUE(browser.Perform(address.Mid(host.GetLength()), L"", false));
        browser.OnComplete();
        const jov::test::HttpRequestSeen seen = page.Requests().back();
        EXPECT_EQ(seen.Path(), c.path);
        EXPECT_NE(seen.target.find("&state=" + jov::sign_in::ExpectedState(c.broker).ToUtf8()),
                  std::string::npos)
            << seen.target;
        dialog->CloseSignIn();
    }
    EXPECT_EQ(listener_, nullptr);
}

// E*Trade's window asks E*Trade for a request token first: when that fails the window says so in
// the page's place with E*Trade's host and the answer, and "Retry" asks again and goes to the
// authorize page with the consumer key and token.
TEST_F(SignInWindowsTest, ETradeWindowSaysWhenTheRequestTokenFailsAndRetryAsksAgain) {
    jov::net::test::UseTestNetSettings();
    jov::test::FakeETradeServer etrade;
    jov::test::UseFakeETrade(options_, etrade);
    InstallBrokerHolders();
    options_.GetRealtimeSourceList().AddSource(L"ETRADE", L"", L"", 3, 0);
    etrade.server.RouteSequence(
        "/oauth/request_token",
        {jov::test::HttpAnswer::Text(500, ""),
         jov::test::HttpAnswer::Text(200,
                                     "oauth_token=T9&oauth_token_secret=S9&oauth_callback_confirmed=true")});
    const auto tokenRequests = [&] {
        int count = 0;
        for (const auto& request : etrade.server.Requests())
            count += request.Path() == "/oauth/request_token";
        return count;
    };
    windows_.Open(SignInBroker::kETrade);
    CDlgETradeLogin* dialog = dynamic_cast<CDlgETradeLogin*>(windows_.Find(SignInBroker::kETrade));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_TRUE(dialog->GetView().GetLastNavigation().IsEmpty()) << "nothing new to show";
    const CString host = jov::ui::WebSignInView::HostOf(CString(etrade.BaseUrl().c_str()));
    EXPECT_EQ(dialog->GetView().GetShownFailure(),
              jov::ui::WebSignInView::LoadFailureText(host, L"Request failed (HTTP 500)"));
    EXPECT_NE(MainLog().Find(L"JOV2 Secure Signin - E*Trade: the sign-in page of " + host +
                             L" could not be loaded (Request failed (HTTP 500)); Retry tries again."),
              -1)
        << MainLog().ToUtf8();

    dialog->Navigate();  // "Retry"
    EXPECT_EQ(tokenRequests(), 2);
    const CString expected = CString(etrade.BaseUrl().c_str()) + L"/e/t/etws/authorize?key=" +
                             CString(jov::test::FakeETradeServer::kConsumerKey) + L"&token=T9";
    EXPECT_EQ(dialog->GetView().GetLastNavigation(), expected);
    EXPECT_TRUE(dialog->GetView().GetShownFailure().IsEmpty());
    dialog->CloseSignIn();
}

// A sign-in page's host setting that the browser may not be sent to (plain http to another
// machine, no scheme) or an E*Trade that cannot be reached: the window says so with the host and
// why, in the page's place, and the main log has the line; the address (with its state) is not
// logged.
TEST_F(SignInWindowsTest, AWindowWithoutAPageToShowSaysWhy) {
    jov::net::test::UseTestNetSettings();
    jov::test::ClosedPort closed;
    const CString closedHost = L"127.0.0.1:" + CString(std::to_wstring(closed.Port()).c_str());
    options_.SetStringOption(ids::kETradeConsumerKey, L"KEY1");
    options_.SetStringOption(ids::kETradeConsumerSecret, L"SECRET1");
    InstallBrokerHolders();
    options_.GetRealtimeSourceList().AddSource(L"ETRADE", L"", L"", 3, 0);
    const struct {
        SignInBroker broker;
        std::int32_t setting;
        CString value;
        CString host;
        CString reason;  // the start of it
    } cases[] = {
        {SignInBroker::kTradier, ids::kTradierAuthHost, L"http://sign-in.example.com/",
         L"sign-in.example.com", L"its address is no https address"},
        {SignInBroker::kTradier, ids::kTradierAuthHost, L"api.example.com", L"api.example.com",
         L"its address is no https address"},
        {SignInBroker::kSchwab, ids::kSchwabAuthHost, L"ftp://127.0.0.1", L"127.0.0.1",
         L"its address is no https address"},
        {SignInBroker::kETrade, ids::kETradeApiHost, L"http://" + closedHost, closedHost,
         L"Failed to connect"},
        {SignInBroker::kETrade, ids::kETradeApiHost, L"", L"", L"no E*Trade API host is set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToUtf8());
        options_.SetStringOption(c.setting, c.value);
        windows_.Open(c.broker);
        CDialogOAUTHLoginBase* dialog = windows_.Find(c.broker);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->GetView().GetLastNavigation().IsEmpty());
        const CString shown = dialog->GetView().GetShownFailure();
        const CString start = L"The sign-in page of " +
                              (c.host.IsEmpty() ? CString(L"the provider") : c.host) +
                              L" could not be loaded: " + c.reason;
        EXPECT_EQ(shown.Find(start), 0) << shown.ToUtf8();
        EXPECT_NE(shown.Find(L"Press Retry to try again."), -1) << shown.ToUtf8();
        EXPECT_NE(MainLog().Find(CDialogOAUTHLoginBase::CaptionOf(c.broker) + L": the sign-in page of "), -1)
            << MainLog().ToUtf8();
        EXPECT_EQ(MainLog().Find(L"state="), -1) << MainLog().ToUtf8();
        dialog->CloseSignIn();
    }
}

// The hidden frame as the GUI thread makes it on a display.
class ShownFrame : public CHiddenFrame {
  public:
    using CHiddenFrame::CHiddenFrame;
    bool shows = true;

  protected:
    bool ShowsWindows() const override { return shows; }
};

// The frame's own timer asks the broker holders: a broker whose stored sign-in was found out of
// date opens its window on the first tick, once per run, and only where windows are seen.
TEST_F(SignInWindowsTest, TheFramesTimerOpensTheDueSignInsOnce) {
    CWinApp app(L"JOVEng1");
    app.SetRegistryKey(L"Vantrell JOV");
    InstallTradierHolder();
    InstallSchwabHolder();
    options_.GetRealtimeSourceList().AddSource(L"TRADIER", L"", L"", 13, 0);
    struct Case {
        bool checked;
        bool signedIn;
        bool display;
        bool opens;
    };
    const Case cases[] = {{false, false, true, false},
                          {true, true, true, false},
                          {true, false, false, false},
                          {true, false, true, true}};
    for (const Case& c : cases) {
        for (CSourceInfoBase* holder : {static_cast<CSourceInfoBase*>(GetTradierHolder()),
                                        static_cast<CSourceInfoBase*>(GetSchwabHolder())}) {
            holder->validityChecked = c.checked;
            holder->signedIn = c.signedIn;
        }
        CGlobalDoc doc;
        CGuiThread thread;
        thread.m_pDocument = &doc;
        options_.SetGlobalDoc(&doc);
        auto* frame = new ShownFrame(&thread);
        frame->shows = c.display;
        ASSERT_TRUE(frame->LoadFrame());
        CSignInWindows& windows = frame->GetSignInWindows();
        auto tick = [&] { frame->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0); };

        tick();
        EXPECT_EQ(windows.Find(SignInBroker::kTradier) != nullptr, c.opens) << c.checked << c.signedIn;
        EXPECT_EQ(windows.Find(SignInBroker::kSchwab) != nullptr, c.opens) << c.checked << c.signedIn;
        EXPECT_EQ(thread.m_bTradierCodePending, c.opens);
        EXPECT_EQ(thread.m_bSchwabCodePending, c.opens);
        windows.CloseAll();
        EXPECT_EQ(doc.m_pPortListener, nullptr);
        for (int later = 0; later < 2; ++later) tick();
        EXPECT_EQ(windows.Find(SignInBroker::kTradier), nullptr) << "at most once per run";
        EXPECT_EQ(windows.Find(SignInBroker::kSchwab), nullptr);

        frame->SendMessage(WM_CLOSE);
        options_.SetGlobalDoc(nullptr);
        thread.m_pDocument = nullptr;
    }
}

TEST(SignInCaptionTest, EveryBrokerHasItsCaptionAndPlacementSection) {
    struct Case {
        SignInBroker broker;
        const wchar_t* caption;
        const wchar_t* section;
    };
    const Case cases[] = {
        {SignInBroker::kTradier, L"JOV2 Secure Signin - Tradier", L"TradierAuthDlg"},
        {SignInBroker::kTDAmeritrade, L"JOV2 Secure Signin", L"TDAAuthDlg"},
        {SignInBroker::kSchwab, L"JOV2 Secure Signin - Schwab", L"SchwabAuthDlg"},
        {SignInBroker::kETrade, L"JOV2 Secure Signin - E*Trade", L"ETradeAuthDlg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDialogOAUTHLoginBase::CaptionOf(c.broker), CString(c.caption));
        EXPECT_EQ(CDialogOAUTHLoginBase::SectionOf(c.broker), CString(c.section));
    }
}

}  // namespace
