#include "engine/net/curl_multi_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/curl_single.h"
#include "engine/net/tests/net_test_env.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

namespace {

class CurlMultiListTest : public jov::net::test::NetTest {};

struct Recorded : CjovCurlSingle {
    int completes = 0;
    int errors = 0;
    static inline int destroyed = 0;
    std::function<void(Recorded&)> onComplete;
    ~Recorded() override { ++destroyed; }
    void OnComplete() override {
        CjovCurlSingle::OnComplete();
        ++completes;
        if (onComplete) onComplete(*this);
    }
    void OnError() override { ++errors; }
};

Recorded* Attach(CCurlMultiList& list, const std::string& baseUrl) {
    auto* request = new Recorded;
    request->m_pMultiList = &list;
    EXPECT_TRUE(request->Open(L"multi", CString(baseUrl), false, true));
    return request;
}

// Pumps until `done` holds; bounded.
template <typename Done>
bool PumpUntil(CCurlMultiList& list, Done done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        list.Pump();
    }
    return true;
}

TEST(CurlMultiListWait, WaitFollowsLibcurlBelowTwoSecondsElseOneSecond) {
    struct Case {
        long curl, wait;
    };
    for (Case c : {Case{0, 0}, Case{1500, 1500}, Case{1999, 1999}, Case{2000, 1000}, Case{60000, 1000},
                   Case{-1, 1000}})
        EXPECT_EQ(CCurlMultiList::WaitMilliseconds(c.curl), c.wait) << c.curl;
}

TEST_F(CurlMultiListTest, PassWithNothingQueuedChangesNothing) {
    CCurlMultiList list;
    list.Pump();
    EXPECT_TRUE(list.QueuedRequests().empty());
    EXPECT_TRUE(list.m_finished.empty());
}

TEST_F(CurlMultiListTest, CompletionWaitsForTheWholeBatch) {
    FakeHttpServer server;
    server.Route("/fast", HttpAnswer::Text(200, "fast"));
    HttpAnswer slow = HttpAnswer::Text(200, "slow");
    slow.delay = std::chrono::milliseconds(400);
    server.Route("/slow", slow);

    CCurlMultiList list;
    Recorded* fast = Attach(list, server.BaseUrl());
    Recorded* late = Attach(list, server.BaseUrl());
    ASSERT_TRUE(late->Perform(L"/slow", L"", false));
    ASSERT_TRUE(fast->Perform(L"/fast", L"", false));
    EXPECT_EQ(list.QueuedRequests().size(), 2u);

    // The fast answer arrives long before the slow one, but is reported with it.
    ASSERT_TRUE(PumpUntil(list, [&] { return fast->ResponseLength() > 0; }));
    EXPECT_EQ(fast->completes, 0);
    ASSERT_TRUE(PumpUntil(list, [&] { return late->completes > 0; }));
    EXPECT_EQ(fast->completes, 1);
    EXPECT_EQ(fast->ResponseView(), "fast");
    EXPECT_EQ(late->ResponseView(), "slow");
    EXPECT_EQ(late->m_nResponseCode, 200);
    // Finished requests stay queued until their owner removes them.
    EXPECT_EQ(list.QueuedRequests().size(), 2u);

    // Performed again, a request stays in the queue once.
    ASSERT_TRUE(fast->Perform(L"/fast", L"", false));
    EXPECT_EQ(list.QueuedRequests().size(), 2u);
    ASSERT_TRUE(PumpUntil(list, [&] { return fast->completes == 2; }));
}

TEST_F(CurlMultiListTest, FailedTransferLeavesItsMessageForItsOwner) {
    FakeHttpServer server;
    server.Route("/ok", HttpAnswer::Text(200, "ok"));
    jov::test::ClosedPort closed;
    CCurlMultiList list;
    Recorded* good = Attach(list, server.BaseUrl());
    Recorded* bad = Attach(list, "http://127.0.0.1:" + std::to_string(closed.Port()));
    ASSERT_TRUE(good->Perform(L"/ok", L"", false));
    ASSERT_TRUE(bad->Perform(L"/ok", L"", false));
    ASSERT_TRUE(PumpUntil(list, [&] { return good->completes == 1 && bad->completes == 1; }));
    EXPECT_FALSE(good->TakeError());
    EXPECT_EQ(bad->errors, 0);
    ASSERT_TRUE(bad->TakeError());
    EXPECT_EQ(bad->m_nState, CjovCurlSingle::kStateFailed);
    EXPECT_EQ(bad->errors, 1);
}

TEST_F(CurlMultiListTest, EarlierRequestWithAPendingErrorIsMarkedFailedDuringTheWalk) {
    FakeHttpServer server;
    server.Route("/a", HttpAnswer::Text(200, "a"));
    CCurlMultiList list;
    Recorded* first = Attach(list, server.BaseUrl());
    Recorded* second = Attach(list, server.BaseUrl());
    ASSERT_TRUE(first->Perform(L"/a", L"", false));
    ASSERT_TRUE(PumpUntil(list, [&] { return first->completes == 1; }));
    // An error the owner has not taken yet.
    std::snprintf(first->m_szErrorBuffer, sizeof first->m_szErrorBuffer, "pending failure");

    ASSERT_TRUE(second->Perform(L"/a", L"", false));
    ASSERT_TRUE(PumpUntil(list, [&] { return second->completes == 1; }));
    EXPECT_EQ(first->m_nState, CjovCurlSingle::kStateFailed);
    EXPECT_EQ(first->m_strError, CString(L"pending failure"));
    EXPECT_EQ(first->m_szErrorBuffer[0], 0);
    EXPECT_EQ(first->errors, 1);
    EXPECT_EQ(second->m_nState, CjovCurlSingle::kStateComplete);
}

TEST_F(CurlMultiListTest, PumpFromInsideOnCompleteReturnsAtOnce) {
    FakeHttpServer server;
    server.Route("/a", HttpAnswer::Text(200, "a"));
    server.Route("/b", HttpAnswer::Text(200, "b"));
    CCurlMultiList list;
    Recorded* chained = Attach(list, server.BaseUrl());
    Recorded* starter = Attach(list, server.BaseUrl());
    int depth = 0, maxDepth = 0;
    starter->onComplete = [&](Recorded&) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Performing through the list asks for a pass; it must not run inside this one.
        chained->Perform(L"/b", L"", false);
        list.Pump();
        EXPECT_EQ(chained->completes, 0);
        --depth;
    };
    ASSERT_TRUE(starter->Perform(L"/a", L"", false));
    ASSERT_TRUE(PumpUntil(list, [&] { return chained->completes == 1; }));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(starter->completes, 1);
    EXPECT_EQ(chained->ResponseView(), "b");
}

TEST_F(CurlMultiListTest, RemoveAndCloseTakeARequestOut) {
    FakeHttpServer server;
    server.Route("/a", HttpAnswer::Text(200, "a"));
    CCurlMultiList list;
    Recorded* removed = Attach(list, server.BaseUrl());
    Recorded* closed = Attach(list, server.BaseUrl());
    ASSERT_TRUE(removed->Perform(L"/a", L"", false));
    ASSERT_TRUE(closed->Perform(L"/a", L"", false));
    list.Remove(removed);
    list.Remove(removed);  // not queued any more: nothing happens
    closed->Close();
    EXPECT_EQ(closed->m_pMultiList, nullptr);
    EXPECT_TRUE(list.QueuedRequests().empty());
    delete removed;
    delete closed;
}

TEST_F(CurlMultiListTest, OverLongBodyFailsOnTheNextPassWithoutATransfer) {
    FakeHttpServer server;
    CCurlMultiList list;
    Recorded* request = Attach(list, server.BaseUrl());
    ASSERT_TRUE(request->Perform(L"/up", CString(std::wstring(130000, L'q')), true));
    list.Pump();
    EXPECT_EQ(request->completes, 1);
    ASSERT_TRUE(request->TakeError());
    EXPECT_EQ(request->m_nResponseCode, 0);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(CurlMultiListTest, DestroyingTheListDeletesQueuedRequestsOnly) {
    FakeHttpServer server;
    server.Route("/a", HttpAnswer::Text(200, "a"));
    Recorded::destroyed = 0;
    auto* onlyFinished = new Recorded;
    Recorded* idle = nullptr;
    {
        CCurlMultiList list;
        Recorded* queued = Attach(list, server.BaseUrl());
        ASSERT_TRUE(queued->Perform(L"/a", L"", false));
        idle = Attach(list, server.BaseUrl());  // attached, never performed: not the list's
        list.m_finished.push_back(onlyFinished);
    }
    EXPECT_EQ(Recorded::destroyed, 1);
    delete onlyFinished;
    idle->m_pMultiList = nullptr;
    delete idle;
}

}  // namespace
