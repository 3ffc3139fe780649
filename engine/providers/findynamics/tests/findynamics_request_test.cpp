// The FinDynamics client against a fake FinDynamics server: request paths with encoded values,
// basic authentication, and the readers of its answers.

#include <gtest/gtest.h>

#include "engine/providers/findynamics/findynamics_request.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

class FinDynamicsRequestTest : public ::testing::Test {
  protected:
    FinDynamicsRequestTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        const std::string url = server.BaseUrl();
        options.SetStringOption(jov::options::ids::kFinDynamicsApiHost,
                                CString(std::wstring(url.begin(), url.end()).c_str()));
    }
    ~FinDynamicsRequestTest() override { SetGlobalOptions(nullptr); }

    // A request opened and sent to the path, its answer left to read.
    std::unique_ptr<CFinDynamicsSimpleRequest> Send(const CString& path, const std::string& answer) {
        server.SetFallback(
            [answer](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, answer); });
        auto request = std::make_unique<CFinDynamicsSimpleRequest>();
        EXPECT_TRUE(request->Open(L"user name", L"pass", false));
        EXPECT_TRUE(request->Send(path, L"", false));
        return request;
    }

    FakeHttpServer server;
    CGlobalOptions options;
};

TEST_F(FinDynamicsRequestTest, PathsEncodeTheirValues) {
    EXPECT_EQ(CString(L"/api/v2/estimatefacts?cik=0000320193&concept=Revenues"),
              CFinDynamicsSimpleRequest::EstimateFactsPath(L"0000320193", L"Revenues"));
    EXPECT_EQ(CString(L"/api/v2/estimatefacts?ticker=AAPL&concept=A%26B%3DC"),
              CFinDynamicsSimpleRequest::EstimateFactsPath(L"AAPL", L"A&B=C"));
    EXPECT_EQ(CString(L"/api/v2/users?nonce=1&username=a%20b%26c"),
              CFinDynamicsSimpleRequest::UserPath(L"a b&c"));
}

TEST_F(FinDynamicsRequestTest, UserAnswerWithBasicAuthentication) {
    auto request = Send(L"/api/v2/users?nonce=1&username=x",
                        R"([{"username":"u","registrationDate":"2021-05-01T10:00:00","username":"later",)"
                        R"("addons":{"other":"0","addon_aestimates":"1"},"nonce":4}])");
    const auto user = request->ReadUserAnswer();
    ASSERT_TRUE(user);
    EXPECT_EQ(CString(L"u"), user->userName) << "a member counts at its first occurrence";
    EXPECT_EQ(CString(L"2021-05-01 10:00:00"), user->registrationDate);
    EXPECT_TRUE(user->estimatesAvailable);
    EXPECT_EQ(4, user->nonce);
    EXPECT_EQ("Basic dXNlciBuYW1lOnBhc3M=", server.Requests().back().Header("Authorization"));
    EXPECT_EQ("application/json", server.Requests().back().Header("Accept"));
}

TEST_F(FinDynamicsRequestTest, ListAnswers) {
    EXPECT_FALSE(Send(L"/api/v2/tids", R"({"tid":1})")->ReadTidsAnswer()) << "tids need an array";
    auto estimates = Send(L"/api/v2/estimatefacts", R"({"x":1})");
    EXPECT_TRUE(estimates->ReadEstimatesAnswer());
    EXPECT_TRUE(estimates->estimates.empty());
    EXPECT_FALSE(Send(L"/api/v2/estimatefacts", "")->ReadEstimatesAnswer());

    auto facts =
        Send(L"/api/v2/facts", R"([{"concept":"A","numericValue":1},{"concept":"A","numericValue":2},)"
                               R"({"concept":"B","factValue":"t\tx"},{"concept":"A","numericValue":3}])");
    ASSERT_TRUE(facts->ReadFactsAnswer());
    ASSERT_EQ(3u, facts->facts.size()) << "a run of one concept keeps its first fact only";
    EXPECT_DOUBLE_EQ(1, facts->facts[0]->numericValue);
    EXPECT_EQ(CString(L"t x"), facts->facts[1]->factValue);
    EXPECT_DOUBLE_EQ(3, facts->facts[2]->numericValue);
}

}  // namespace
