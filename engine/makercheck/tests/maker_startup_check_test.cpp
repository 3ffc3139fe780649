// The version check and the alert message against fake servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <string>

#include "engine/makercheck/maker_startup_check.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

class MakerStartupCheckTest : public ::testing::Test {
  protected:
    MakerStartupCheckTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kCaBundle, CString(jov::test::TestPki().caFile.string()));
        web.Route("/Version/Version.txt", HttpAnswer::Text(200, "26.1.1"));
    }
    ~MakerStartupCheckTest() override { SetGlobalOptions(nullptr); }

    CString WebHost() const { return CString("127.0.0.1:" + std::to_string(web.Port())); }
    int AlertMessages(CWnd& window) {
        int count = 0;
        MSG msg;
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) count += msg.message == 0x0400 + 27 ? 1 : 0;
        return count;
    }

    CGlobalOptions options;
    FakeHttpServer web;
    FakeHttpServer secure{FakeHttpServer::Scheme::Https};
};

TEST_F(MakerStartupCheckTest, UserAgentCarriesTheFeaturesInUse) {
    EXPECT_EQ(CString(L"JOV2_26.1.1(64)"), VersionCheckUserAgent());
    options.ibSessionStarted = true;
    options.SetLongOption(21, 1);
    EXPECT_TRUE(CTestConnection(WebHost()).CheckVersion());
    const auto seen = web.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("/Version/Version.txt", seen[0].target);
    EXPECT_EQ("JOV2_26.1.1(64)IY", seen[0].Header("User-Agent"));
    options.companionConnected = true;
    options.aaiiCompanyTableRead = true;
    EXPECT_EQ(CString(L"JOV2_26.1.1(64)ICAY"), VersionCheckUserAgent());
    options.ibSessionStarted = false;
    options.companionConnected = false;
    options.aaiiCompanyTableRead = false;
}

TEST_F(MakerStartupCheckTest, AlertNeedsMoreThanAHundredCharacters) {
    CWnd window;
    ASSERT_TRUE(window.Create(L"notify"));
    const CString base(secure.BaseUrl());
    secure.RouteSequence("/Version/jovAlertMessage2.txt",
                         {HttpAnswer::Text(200, std::string(100, 'a')),
                          HttpAnswer::Text(200, std::string(101, 'b')), HttpAnswer::Text(404, "")});
    EXPECT_FALSE(FetchAlertMessage(base, window));
    EXPECT_EQ(0, AlertMessages(window));
    EXPECT_TRUE(options.GetAlertMessage().IsEmpty());
    EXPECT_TRUE(FetchAlertMessage(base, window));
    EXPECT_EQ(1, AlertMessages(window));
    EXPECT_EQ(CString(std::string(101, 'b')), options.GetAlertMessage());
    EXPECT_FALSE(FetchAlertMessage(base, window)) << "a short error page is no alert";
    EXPECT_EQ(0, AlertMessages(window));
}

TEST_F(MakerStartupCheckTest, EmptyHostSendsNothingAndTheSeamAsksTheSetHost) {
    options.SetStringOption(jov::options::ids::kMakerWebHost, L"");
    RunMakerStartupCheck(nullptr);
    EXPECT_EQ(0u, web.RequestCount());
    EXPECT_EQ(0u, secure.RequestCount());
    // The alert is fetched with TLS from the same host (the version check's plain request to
    // this TLS server fails, silently).
    secure.Route("/Version/jovAlertMessage2.txt", HttpAnswer::Text(200, std::string(120, 'c')));
    options.SetStringOption(jov::options::ids::kMakerWebHost,
                            CString("127.0.0.1:" + std::to_string(secure.Port())));
    CWnd window;
    ASSERT_TRUE(window.Create(L"notify"));
    InstallMakerStartupCheck(window);
    GetQuoteEngineLinks().runStartupCheck();
    EXPECT_EQ(1u, secure.RequestCount()) << "the day-quote thread's check asks the set host";
    EXPECT_EQ(1, AlertMessages(window));
    SetQuoteEngineLinks({});
}

TEST_F(MakerStartupCheckTest, ProxyCredentialsOnlyWithTheSecureSetting) {
    FakeHttpServer proxy;
    proxy.SetFallback([](const jov::test::HttpRequestSeen& request) {
        if (!request.HasHeader("Proxy-Authorization"))
            return HttpAnswer::Text(407, "auth", {{"Proxy-Authenticate", "Basic realm=\"proxy\""}});
        return HttpAnswer::Text(200, "via proxy");
    });
    options.SetLongOption(18, 1);
    options.SetStringOption(16, L"127.0.0.1");
    options.SetStringOption(17, CString(std::to_string(proxy.Port())));
    options.SetStringOption(50, L"user");
    options.SetStringOption(51, L"secret");
    for (int secureSetting : {0, 1}) {
        options.SetLongOption(52, secureSetting);
        CTestConnection(L"maker.example").CheckVersion();
    }
    const auto seen = proxy.Requests();
    // Without the secure setting the refused request goes once more, still without credentials;
    // with it the retry carries them.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ("http://maker.example/Version/Version.txt", seen[0].target);
    EXPECT_FALSE(seen[0].HasHeader("Proxy-Authorization"));
    EXPECT_FALSE(seen[1].HasHeader("Proxy-Authorization"));
    EXPECT_FALSE(seen[2].HasHeader("Proxy-Authorization"));
    EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", seen[3].Header("Proxy-Authorization"));  // "user:secret"
    EXPECT_EQ(0u, web.RequestCount());
    options.SetLongOption(18, 0);
}

}  // namespace
