// The FinDynamics streaming thread against a fake FinDynamics server: sign-in, the field
// catalogue and quota, estimates filed for the cells, and what happens without credentials or
// when the service cannot be reached.

#include <string>

#include "engine/providers/findynamics/findynamics_quote_set.h"
#include "engine/settings/option_ids.h"
#include "engine/streaming/tests/stream_test_fixture.h"
#include "platform/win/clock.h"

namespace {

using jov::test::CMemoryRequest;
using jov::test::HttpAnswer;
using jov::test::PollingStreamTest;
using Cell = CMemoryRequest::Cell;

constexpr UINT kQuotesChanged = 0x0400 + 21;

class FinDynamicsThreadTest : public PollingStreamTest {
  protected:
    FinDynamicsThreadTest() {
        PointAt(server.BaseUrl());
        server.Route(
            "/api/v2/users",
            HttpAnswer::Text(200, R"([{"username":"fd-user","registrationDate":"2021-05-01T10:00:00",)"
                                  R"("subscription":"Pro","expiryDate":"2030-01-01T00:00:00",)"
                                  R"("addons":{"addon_aestimates":"1"}}])"));
        server.Route("/api/v2/tids",
                     HttpAnswer::Text(200, R"([{"tid":5,"label":"Revenue","name":"Revenues"},)"
                                           R"({"tid":6,"label":"Net Income","name":"NetIncomeLoss"}])"));
        server.Route("/api/v2/quotas",
                     HttpAnswer::Text(200, R"([{"username":"fd-user","usage":12,"limit":0}])"));
        server.Route("/api/v2/estimatefacts",
                     HttpAnswer::Text(
                         200, R"([{"fiscalYear":2024,"fiscalPeriod":"Q4","calendarYear":2024,)"
                              R"("calendarPeriod":"Q3","numericValue":100.5,)"
                              R"("annotation":{"high":120,"low":80.25,"count":7,"standardDeviation":4}}])"));
    }
    void PointAt(const std::string& url) {
        options->SetStringOption(jov::options::ids::kFinDynamicsApiHost,
                                 CString(std::wstring(url.begin(), url.end()).c_str()) + L"/");
    }
    void SignInWith(const wchar_t* user, const wchar_t* password) {
        options->SetStringOption(181, user);
        options->SetStringOption(182, password);
    }
    std::unique_ptr<CMemoryRequest> AskEstimate(const CString& symbol, const CString& key,
                                                const CString& options) {
        auto request =
            std::make_unique<CMemoryRequest>(symbol, kFinDynamicsSourceId, std::vector<LONG>{220}, 1006);
        request->SetCellText(2, 1, key);
        request->SetCellText(3, 1, L"Q4'24");
        request->SetCellText(4, 1, L"");
        request->SetCellText(5, 1, options);
        quotes.HandleRequest(*request);
        return request;
    }
    bool WaitForLog(const wchar_t* text, int seconds) {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
        while (Log(kFinDynamicsSourceId).Find(text) < 0 && GetTickCount64() < deadline) Sleep(20);
        return Log(kFinDynamicsSourceId).Find(text) >= 0;
    }
};

TEST_F(FinDynamicsThreadTest, EstimateIsPendingThenTheProvidersLow) {
    SignInWith(L"fd-user", L"fd-secret");
    EXPECT_EQ(kStatusBusy, AskEstimate(L"AAPL", L"[REVENUE]", L"OUTPUT:LOW")->Answer(1).i);
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFinDynamicsSourceId, std::chrono::seconds(15)))
        << CString(Log(kFinDynamicsSourceId)).ToUtf8();
    auto low = AskEstimate(L"AAPL", L"[REVENUE]", L"OUTPUT:LOW;DATE:2023-12-31");
    ASSERT_EQ(Cell::kDouble, low->Answer(1).kind);
    EXPECT_DOUBLE_EQ(80.25, low->Answer(1).d);
    EXPECT_DOUBLE_EQ(100.5, AskEstimate(L"AAPL", L"[REVENUE]", L"")->Answer(1).d);

    const CString log = Log(kFinDynamicsSourceId);
    EXPECT_GE(log.Find(L"Signed in as fd-user"), 0);
    EXPECT_GE(log.Find(L"Registered : 2021-05-01 10:00:00"), 0);
    EXPECT_GE(log.Find(L"Quota: 12 of Unlimited"), 0);
    EXPECT_GE(log.Find(L"Fields Initialized - OK"), 0);
    EXPECT_LT(log.Find(L"fd-secret"), 0);
    bool askedEstimate = false;
    for (const auto& request : server.Requests()) {
        if (request.target == "/api/v2/estimatefacts?ticker=AAPL&concept=Revenues") askedEstimate = true;
        // "fd-user:fd-secret" in base64.
        EXPECT_EQ("Basic ZmQtdXNlcjpmZC1zZWNyZXQ=", request.Header("Authorization")) << request.target;
        EXPECT_EQ(std::string::npos, request.target.find("fd-secret"));
    }
    EXPECT_TRUE(askedEstimate);
    EXPECT_EQ("/api/v2/users?nonce=1&username=fd-user", server.Requests()[0].target);
}

TEST_F(FinDynamicsThreadTest, DigitsAskByCikAndTwoWaitingSymbolsGoOnePerPass) {
    SignInWith(L"fd-user", L"fd-secret");
    AskEstimate(L"320193", L"[REVENUE]", L"");
    AskEstimate(L"MSFT", L"[NET INCOME]", L"");
    AskEstimate(L"IBM", L"[REVENUE]", L"");
    const ULONGLONG deadline = GetTickCount64() + 20000;
    auto estimateTargets = [&] {
        std::vector<std::string> targets;
        for (const auto& request : server.Requests())
            if (request.target.rfind("/api/v2/estimatefacts", 0) == 0) targets.push_back(request.target);
        return targets;
    };
    while (estimateTargets().size() < 3 && GetTickCount64() < deadline) Sleep(50);
    const auto targets = estimateTargets();
    ASSERT_EQ(3u, targets.size());
    EXPECT_EQ("/api/v2/estimatefacts?cik=320193&concept=Revenues", targets[0]);
    // The waiting symbols in their order (IBM before MSFT), each in a pass of its own.
    EXPECT_EQ("/api/v2/estimatefacts?ticker=IBM&concept=Revenues", targets[1]);
    EXPECT_EQ("/api/v2/estimatefacts?ticker=MSFT&concept=NetIncomeLoss", targets[2]);
}

TEST_F(FinDynamicsThreadTest, WithoutAPasswordNothingIsAsked) {
    SignInWith(L"fd-user", L"");
    AskEstimate(L"AAPL", L"[REVENUE]", L"");
    ASSERT_TRUE(WaitForLog(L"Missing Login Information", 10));
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(FinDynamicsThreadTest, UnreachableSignInIsTriedAgainAfterAMinute) {
    PointAt("http://127.0.0.1:1");
    SignInWith(L"fd-user", L"fd-secret");
    AskEstimate(L"AAPL", L"[REVENUE]", L"");
    ASSERT_TRUE(WaitForLog(L"Connection Failed", 10));
    PointAt(server.BaseUrl());
    jov::Clock::Advance(std::chrono::seconds(61));
    ASSERT_TRUE(WaitForLog(L"Signed in as fd-user", 15)) << CString(Log(kFinDynamicsSourceId)).ToUtf8();
    jov::Clock::ResetToReal();
}

}  // namespace

namespace {

TEST_F(FinDynamicsThreadTest, FactsArePostedOnceAndFiledByConcept) {
    SignInWith(L"fd-user", L"fd-secret");
    server.Route("/api/v2/facts", HttpAnswer::Text(200, R"([{"concept":"Revenues","numericValue":383.3},)"
                                                        R"({"concept":"Revenues","numericValue":1},)"
                                                        R"({"concept":"DocumentType","factValue":"10-K"}])"));
    auto ask = [&](const CString& key) {
        auto request =
            std::make_unique<CMemoryRequest>(L"AAPL", kFinDynamicsSourceId, std::vector<LONG>{219}, 1006);
        request->SetCellText(2, 1, key);
        request->SetCellText(3, 1, L"2023");
        request->SetCellText(4, 1, L"FY");
        request->SetCellText(5, 1, L"");
        quotes.HandleRequest(*request);
        return request;
    };
    EXPECT_EQ(kStatusBusy, ask(L"[REVENUE]")->Answer(1).i);
    ask(L"{DocumentType}");
    ask(L"[NO SUCH LABEL]");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kFinDynamicsSourceId, std::chrono::seconds(15)));
    EXPECT_DOUBLE_EQ(383.3, ask(L"[REVENUE]")->Answer(1).d);
    EXPECT_EQ(CString(L"10-K"), ask(L"{DOCUMENTTYPE}")->Answer(1).s);
    EXPECT_EQ(5, ask(L"[NO SUCH LABEL]")->Answer(1).i);
    int posts = 0;
    for (const auto& request : server.Requests()) {
        if (request.target != "/api/v2/facts") continue;
        ++posts;
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("GET", request.Header("X-HTTP-Method-Override"));
        EXPECT_NE(std::string::npos, request.body.find(R"("ticker":"AAPL")")) << request.body;
        EXPECT_NE(std::string::npos, request.body.find(R"("Revenues")")) << request.body;
    }
    EXPECT_EQ(1, posts);
}

}  // namespace
