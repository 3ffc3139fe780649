// Throughput of the network layer against the local fake peers: the multi-request list with 64
// requests in flight (requests per second), and websocket messages received into a session
// (messages per second).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/net/connection_backoff.h"
#include "engine/net/curl_multi_list.h"
#include "engine/net/curl_single.h"
#include "engine/net/net_settings.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_session.h"
#include "engine/net/websocket_thread.h"
#include "platform/win/single_lock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

void UseTestSettings() {
    static const bool once = [] {
        jov::net::InitNetworkLayer();
        jov::net::NetSettings settings;
        settings.caBundleFile = jov::test::TestPki().caFile.string();
        settings.websocketPassMilliseconds = 10;
        jov::net::SetNetSettings(settings);
        return true;
    }();
    (void)once;
}

struct Counted : CjovCurlSingle {
    std::atomic<int>* completed = nullptr;
    void OnComplete() override {
        CjovCurlSingle::OnComplete();
        ++*completed;
    }
};

void BM_MultiListRequests(benchmark::State& state) {
    UseTestSettings();
    const bool tls = state.range(1) != 0;
    jov::test::FakeHttpServer server(tls ? jov::test::FakeHttpServer::Scheme::Https
                                         : jov::test::FakeHttpServer::Scheme::Http);
    server.SetRecording(false);
    server.Route("/quote",
                 jov::test::HttpAnswer::Text(200, std::string(512, 'q'), {{"X-RateLimit-Remaining", "99"}}));
    const int inFlight = static_cast<int>(state.range(0));
    std::atomic<int> completed{0};
    CCurlMultiList list;
    list.m_nCapacity = inFlight;
    std::vector<Counted*> requests;
    for (int i = 0; i < inFlight; ++i) {
        auto* request = new Counted;
        request->completed = &completed;
        request->m_pMultiList = &list;
        request->Open(L"bench", CString(server.BaseUrl()), false, true);
        requests.push_back(request);
    }
    long long done = 0;
    for (auto _ : state) {
        completed = 0;
        for (Counted* request : requests) {
            request->m_nState = 0;
            request->Perform(L"/quote?symbol=MSFT", L"", false);
        }
        while (completed < inFlight) list.Pump();
        done += inFlight;
    }
    for (Counted* request : requests)
        if (request->TakeError()) state.SkipWithError("a request failed");
    state.SetItemsProcessed(done);
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MultiListRequests)->Args({64, 0})->Args({64, 1})->UseRealTime()->Unit(benchmark::kMillisecond);

// What every transfer adds for the peer's back-off: its peer from the URL, the registry's look-up,
// the try claimed and the answer noted. Beside a whole request of BM_MultiListRequests (tens of
// microseconds) it should not show.
void BM_BackoffBookkeepingPerTransfer(benchmark::State& state) {
    const std::string url = "https://eodhd.com/api/real-time/AAPL.US?api_token=key&fmt=csv";
    for (auto _ : state) {
        jov::net::CConnectionBackoff& peer = jov::net::ConnectionBackoffOf(jov::net::PeerOfUrl(url));
        benchmark::DoNotOptimize(peer.BeginTry());
        peer.Reached();
    }
}
BENCHMARK(BM_BackoffBookkeepingPerTransfer);

class CountingSession : public CjovWSockets2023 {
  public:
    using CjovWSockets2023::CjovWSockets2023;
    std::atomic<long long> parsed{0};
    bool ParseMessage(int, const CString& text) override {
        if (!text.IsEmpty()) ++parsed;
        return false;
    }
};

void BM_WebSocketReceipt(benchmark::State& state) {
    UseTestSettings();
    jov::test::FakeWebSocketServer server;
    CStreamSymbolLists lists;
    lists.m_groups[0].active.push_back(L"AAPL");
    CountingSession session(21, &lists);
    CWebSocketThread2023* thread =
        session.StartThread(L"Bench", L"Trades", CString(server.Url("/ws/us")), 0, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!thread->m_bConnected && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.WaitForOpened(1, std::chrono::seconds(10));
    const std::string message =
        R"({"s":"AAPL","p":189.51,"c":[12,37],"v":100,"dp":false,"ms":"open","t":1718900000123})";
    const auto burst = static_cast<std::size_t>(state.range(0));
    long long received = 0;
    for (auto _ : state) {
        const long long target = session.parsed + static_cast<long long>(burst);
        server.BroadcastBurst(message, burst);
        while (session.parsed < target) std::this_thread::yield();
        received += static_cast<long long>(burst);
    }
    state.SetItemsProcessed(received);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
    while (!session.ReapThreads()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
BENCHMARK(BM_WebSocketReceipt)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
