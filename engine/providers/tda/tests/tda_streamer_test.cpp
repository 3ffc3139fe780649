// The TD Ameritrade streamer against a fake streamer (WSS on 127.0.0.1) and a fake API server:
// the sign-in frame, data applied to the quote records, broken characters, the three-minute
// check, the sign-out on stop, and the stream speed that streams nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/json_document.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tda/tda_websocket.h"
#include "engine/providers/tda/tda_websocket_thread.h"
#include "engine/providers/tda/tests/tda_test_support.h"
#include "engine/quotes/quote2.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::CountOf;
using jov::test::FakeWebSocketServer;
using jov::test::HttpAnswer;
using jov::test::StatusLogText;
using jov::test::WaitFor;

std::string Principals(std::uint16_t port) {
    return R"({"userId":"user1","streamerInfo":{"streamerSocketUrl":"localhost:)" + std::to_string(port) +
           R"(","token":"stok","tokenTimestamp":"2024-03-15T14:30:05+0000","userGroup":"ACCT",)"
           R"("accessLevel":"ACCT","acl":"AK","appId":"APP1"},)"
           R"("accounts":[{"accountId":"123","company":"AMER","segment":"AMER","accountCdDomainId":"A0"}]})";
}

class TdaStreamerTest : public jov::test::TdaTest {
  protected:
    TdaStreamerTest() {
        options.SetStringOption(909, CString(jov::test::TestPki().caFile.string().c_str()));
        ConnectNetworkLayerToOptions();
        options.SetStringOption(268, L"refresh-1");
        options.SetStringOption(267, L"acc-s");
        server.Route("/v1/userprincipals", HttpAnswer::Text(200, Principals(stream.Port())));
        stream.SetOnMessage([](FakeWebSocketServer::ConnectionId, const std::string& text) {
            if (text.find("\"LOGIN\"") == std::string::npos) return FakeWebSocketServer::Reply::Messages({});
            return FakeWebSocketServer::Reply::Messages(
                {R"({"response":[{"service":"ADMIN","requestid":"0","command":"LOGIN","timestamp":1,)"
                 R"("content":{"code":0,"msg":"02-1"}}]})"});
        });
        brk.SetSymbol(L"BRK.B");
        CSingleLock lock(&lists.m_mutex, TRUE);
        lists.m_quoteMap[L"BRK.B"] = &brk;
        lists.m_groups[0].active.push_back(L"BRK.B");
    }
    ~TdaStreamerTest() override {
        if (thread) {
            thread->RequestStop();
            WaitForSingleObject(*thread, 10000);
            delete thread;
        }
    }
    void StartThread() {
        thread = static_cast<CWebSocketThread*>(
            AfxBeginThread(RUNTIME_CLASS(CWebSocketThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        ASSERT_NE(thread, nullptr);
        thread->m_pSymbolLists = &lists;
        thread->ResumeThread();
    }
    bool SignedIn() {
        return WaitFor([&] {
            const auto streamer = thread->GetStreamer();
            return streamer && streamer->loggedIn.load();
        });
    }

    FakeWebSocketServer stream;
    CStreamSymbolLists lists;
    CQuote2 brk{nullptr, 9};
    CWebSocketThread* thread = nullptr;
};

TEST_F(TdaStreamerTest, SignsInWithTheCredentialAndSignsOutFirstOnStop) {
    // Outside 0 to 5 the quality of service is 2 (and below 6 the streamer runs).
    options.SetLongOption(276, -1);
    StartThread();
    ASSERT_TRUE(SignedIn()) << StatusLogText(9);
    EXPECT_EQ(thread->GetStreamer()->lastCode.load(), 0);
    const std::vector<std::string> frames = stream.Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(
        frames[0],
        R"({"requests":[{"service":"ADMIN","requestid":0,"command":"LOGIN","account":"123","source":"APP1",)"
        R"("parameters":{"credential":"userid%3D123%26token%3Dstok%26company%3DAMER%26segment%3DAMER)"
        R"(%26cddomain%3DA0%26usergroup%3DACCT%26accesslevel%3DACCT%26authorized%3DY%26acl%3DAK)"
        R"(%26timestamp%3D1710513005000%26appid%3DAPP1","token":"stok","version":"1.0","qoslevel":2}}]})");
    EXPECT_EQ(stream.Resources(), std::vector<std::string>{"/ws"});
    EXPECT_NE(StatusLogText(9).find("Stream init 1 OK"), std::string::npos);

    thread->RequestStop();
    ASSERT_EQ(WaitForSingleObject(*thread, 10000), WAIT_OBJECT_0);
    const std::vector<std::string> after = stream.Received();
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[1], R"({"requests":[{"service":"ADMIN","requestid":1,"command":"LOGOUT","account":"123",)"
                        R"("source":"APP1","parameters":{}}]})");
    delete thread;
    thread = nullptr;
}

TEST_F(TdaStreamerTest, QuoteDataMovesTheRecordOfTheNormalisedSymbol) {
    StartThread();
    ASSERT_TRUE(SignedIn());
    stream.Broadcast(R"({"data":[{"service":"QUOTE","timestamp":1,"command":"SUBS","content":[)"
                     R"({"key":"BRK/B","1":410.1,"2":410.3,"3":410.23456},{"key":"NOPE","3":1}]}]})");
    ASSERT_TRUE(WaitFor([&] { return brk.GetValue(100) != 0; }));
    EXPECT_DOUBLE_EQ(brk.GetValue(100), 410.2346);
    EXPECT_DOUBLE_EQ(brk.GetValue(107), 410.1);
    // The streamer stamps the data's time once the record's update is done.
    EXPECT_TRUE(WaitFor([&] { return thread->GetStreamer()->lastDataTime.load() > 0; }));

    // Two broken replacement characters: read as "0.0", and the count logged.
    stream.Broadcast(
        "{\"data\":[{\"service\":\"QUOTE\",\"content\":[{\"key\":\"BRK/B\",\"24\":\xEF\xBF\xBD,"
        "\"32\":\xEF\xBF\xBD,\"2\":411}]}]}");
    ASSERT_TRUE(WaitFor([&] { return brk.GetValue(108) == 411; })) << StatusLogText(9);
    EXPECT_EQ(CountOf(StatusLogText(9), "Corrupt data detected, Remove 2 errors"), 1);
    stream.Broadcast("not json");
    ASSERT_TRUE(
        WaitFor([&] { return StatusLogText(9).find("Receive error, continue") != std::string::npos; }));
}

TEST_F(TdaStreamerTest, ThreeMinutesWithoutDataAskForAReset) {
    StartThread();
    ASSERT_TRUE(SignedIn());
    EXPECT_FALSE(thread->CheckConnection()) << "no data yet: the silence is not timed";
    stream.Broadcast(R"({"notify":[{"heartbeat":"1710513005000"}]})");
    ASSERT_TRUE(WaitFor([&] { return thread->GetStreamer()->lastDataTime.load() > 0; }));
    EXPECT_FALSE(thread->CheckConnection());
    jov::Clock::Advance(std::chrono::minutes(3) + std::chrono::seconds(1));
    EXPECT_TRUE(thread->CheckConnection());
    EXPECT_EQ(CountOf(StatusLogText(9), "Problem with connection? Reset"), 1);

    // The server stops streaming an empty subscription: the next check resets once.
    stream.Broadcast(
        R"({"notify":[{"service":"ADMIN","content":{"code":30,"msg":"Stop streaming due to empty subscription"}}]})");
    ASSERT_TRUE(WaitFor([&] { return thread->GetStreamer()->problem.load(); }));
    EXPECT_TRUE(thread->CheckConnection());
    EXPECT_NE(StatusLogText(9).find("Problem with connection?? Reset"), std::string::npos);
}

TEST_F(TdaStreamerTest, StreamSpeedSixStartsNoStreamer) {
    options.SetLongOption(276, 6);
    StartThread();
    Sleep(2500);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(stream.OpenedCount(), 0u);
}

TEST_F(TdaStreamerTest, StreamerHostMustBeAPlainHost) {
    const char* hosts[] = {"evil.example/x?", "user@evil.example", "", "host:port"};
    for (const char* host : hosts) {
        CJsonDocument document;
        const std::string json = std::string(R"({"streamerInfo":{"streamerSocketUrl":")") + host + "\"}}";
        ASSERT_TRUE(document.Parse(json.c_str()));
        CTDAWebSocket client(nullptr, nullptr, std::make_unique<CTDAUserPrincipals>(document.GetRoot()));
        EXPECT_TRUE(client.StreamerAddress().IsEmpty()) << host;
    }
}

}  // namespace

namespace {

TEST_F(TdaStreamerTest, PrincipalsWithoutAccountSendNoLoginAndTryAgainLater) {
    server.Route(
        "/v1/userprincipals",
        HttpAnswer::Text(200, R"({"streamerInfo":{"streamerSocketUrl":"localhost:)" +
                                  std::to_string(stream.Port()) + R"(","appId":"APP1"},"accounts":[]})"));
    StartThread();
    ASSERT_TRUE(WaitFor([&] { return stream.OpenedCount() >= 2; })) << StatusLogText(9);
    EXPECT_TRUE(stream.Received().empty());
    EXPECT_NE(StatusLogText(9).find("No account in the user principals - cannot sign in to the streamer"),
              std::string::npos);
}

}  // namespace
