#include "engine/net/transfer_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/net/tests/net_test_env.h"
#include "tests/support/peers/fake_http_server.h"

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;
using namespace std::chrono_literals;

namespace {

class TransferSetTest : public jov::net::test::NetTest {
  protected:
    std::unique_ptr<CjovCurlSingle> Request(std::chrono::milliseconds bound = 0ms) {
        auto request = std::make_unique<CjovCurlSingle>();
        request->SetTransferBound(bound);
        EXPECT_TRUE(request->Open(L"set", CString(server_.BaseUrl()), false, true));
        return request;
    }
    // What each completion saw: the answer, or "error: <text>".
    CTransferSet::Completion Record(const std::string& name) {
        return [this, name](CjovCurlSingle& request) {
            seen_[name] = request.TakeError() ? "error: " + request.m_strError.ToUtf8()
                                              : std::string(request.ResponseView());
            ended_[name] = std::chrono::steady_clock::now();
        };
    }
    // Pumps as an owner's loop does until nothing runs or the time is up.
    void PumpAll(CTransferSet& set, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (set.Pump(50) > 0 && std::chrono::steady_clock::now() < deadline) {
        }
    }

    FakeHttpServer server_;
    std::map<std::string, std::string> seen_;
    std::map<std::string, std::chrono::steady_clock::time_point> ended_;
};

// Headers and a few bytes, then silence: the bad answer of a provider that hangs.
HttpAnswer Stalled() {
    HttpAnswer stall;
    stall.parts = {"[{\"symbol\":\"AAPL\",", "\"price\":1}]"};
    stall.firstPartAtOnce = true;
    stall.partPause = 30s;
    return stall;
}

TEST_F(TransferSetTest, AStalledRequestIsBoundedAndHoldsNoOther) {
    server_.Route("/stall", Stalled());
    server_.Route("/good", HttpAnswer::Text(200, "fine"));
    CTransferSet set;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(set.Start(Request(800ms), L"/stall", Record("stall")));
    ASSERT_TRUE(set.Start(Request(800ms), L"/good", Record("good")));
    EXPECT_EQ(set.Count(), 2u);
    PumpAll(set);
    EXPECT_EQ(seen_["good"], "fine");
    EXPECT_EQ(seen_["stall"].rfind("error: ", 0), 0u) << seen_["stall"];
    EXPECT_LT(ended_["good"] - start, 700ms) << "the good answer waited for the stalled one";
    EXPECT_GE(ended_["stall"] - start, 700ms);
    EXPECT_LT(ended_["stall"] - start, 5s) << "the bound did not end the stalled transfer";
}

TEST_F(TransferSetTest, ADrippingAnswerIsCutOffAtTheBoundThoughBytesKeepComing) {
    HttpAnswer drip;
    for (int i = 0; i < 40; ++i) drip.parts.push_back("x");
    drip.partPause = 100ms;
    server_.Route("/drip", drip);
    CTransferSet set;
    ASSERT_TRUE(set.Start(Request(1s), L"/drip", Record("drip")));
    PumpAll(set);
    EXPECT_EQ(seen_["drip"].rfind("error: ", 0), 0u) << seen_["drip"];
}

TEST_F(TransferSetTest, FailuresCompleteAsErrorsAndACompletionMayStartTheNextRequest) {
    HttpAnswer drop;
    drop.dropWithoutAnswer = true;
    server_.Route("/drop", drop);
    server_.Route("/next", HttpAnswer::Text(200, "second"));
    CTransferSet set;
    ASSERT_TRUE(set.Start(Request(2s), L"/drop", [&](CjovCurlSingle& request) {
        seen_["drop"] = request.TakeError() ? "error" : "answer";
        EXPECT_TRUE(set.Start(Request(2s), L"/next", Record("next")));
    }));
    PumpAll(set);
    EXPECT_EQ(seen_["drop"], "error");
    EXPECT_EQ(seen_["next"], "second");
}

TEST_F(TransferSetTest, RefusedAndAbandonedRequestsRunNoCompletion) {
    server_.Route("/stall", Stalled());
    CTransferSet set;
    auto neverOpened = std::make_unique<CjovCurlSingle>();
    EXPECT_FALSE(set.Start(std::move(neverOpened), L"/x", Record("refused")));
    ASSERT_TRUE(set.Start(Request(), L"/stall", Record("abandoned")));
    set.Pump(100);
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_TRUE(seen_.empty());
    EXPECT_TRUE(server_.WaitForRequests(1, 5s));
}

// A round of requests at once, then the same round again on the recycled requests: each comes
// back after its completion, and the second round reuses the first one's connections, however
// many ran at once (libcurl alone would close most of them as the round ends).
TEST_F(TransferSetTest, FinishedRequestsAreRecycledAndTheNextRoundReusesTheirConnections) {
    constexpr size_t kAtOnce = 24;
    // The answers end one after another over several pumps, as a provider's do.
    server_.SetFallback([](const jov::test::HttpRequestSeen& request) {
        HttpAnswer answer = HttpAnswer::Text(200, "ok");
        const std::string path = request.Path();
        answer.delay =
            std::chrono::milliseconds(15 * std::stoi(path.substr(path.find_first_of("0123456789"))));
        return answer;
    });
    CTransferSet set;
    std::vector<std::unique_ptr<CjovCurlSingle>> back;
    set.SetRecycler([&](std::unique_ptr<CjovCurlSingle> request) { back.push_back(std::move(request)); });
    for (size_t i = 0; i < kAtOnce; ++i)
        ASSERT_TRUE(set.Start(Request(), L"/first" + CString(std::to_wstring(i)),
                              Record("first" + std::to_string(i))));
    PumpAll(set);
    ASSERT_EQ(back.size(), kAtOnce);
    EXPECT_EQ(seen_.size(), kAtOnce);
    const size_t connections = server_.ConnectionCount();
    EXPECT_LE(connections, kAtOnce);

    std::vector<std::unique_ptr<CjovCurlSingle>> again;
    again.swap(back);
    for (size_t i = 0; i < kAtOnce; ++i)
        ASSERT_TRUE(set.Start(std::move(again[i]), L"/second" + CString(std::to_wstring(i)),
                              Record("second" + std::to_string(i))));
    PumpAll(set);
    EXPECT_EQ(back.size(), kAtOnce);
    ASSERT_EQ(seen_.size(), 2 * kAtOnce);
    for (size_t i = 0; i < kAtOnce; ++i) EXPECT_EQ(seen_["second" + std::to_string(i)], "ok");
    EXPECT_EQ(server_.ConnectionCount(), connections) << "no connection made anew";
}

}  // namespace
