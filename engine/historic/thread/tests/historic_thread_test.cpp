// The historic thread as the engine runs it: statuses of the request entry, the summary fields,
// deletions, and the road of a history formula whose symbol the database lacks: the pending
// answer first, the Yahoo chart fetched in the background, the close on a later request.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "common/client/request_array.h"
#include "engine/core/history_ready.h"
#include "engine/core/status_logs.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/historic/thread/ib_history_client.h"
#include "engine/historic/thread/iqfeed_transfer_list.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/registry.h"
#include "engine/quotes/intraday_download.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "engine/settings/pdu_dll_loader.h"
#include "platform/com/ole_types.h"
#include "platform/win/clock.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/fake_sntp_server.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using namespace std::chrono_literals;
using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kMarch1st2024 = 45352;
constexpr const char* kChartPath = "/v8/finance/chart/IBM";

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::string ReadTestFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

CString LogOf(int source) {
    CString text;
    GetStatusLog(source)->GetText(text);
    return text;
}

std::unique_ptr<CRequestArray> Request(const CString& symbol, std::int32_t source, std::int32_t field,
                                       std::int32_t date = 0) {
    auto request = std::make_unique<CRequestArray>();
    request->SetRowCount(1);
    request->CreateHeader(1, symbol, source, 0);
    request->AddRow(field, date);
    return request;
}

// The engine's options with the Norgate bridge a test chooses.
class TestOptions : public CGlobalOptions {
  public:
    CPDUDLLLoader& UseNorgateBridge(const wchar_t* library) {
        auto loader = std::make_unique<CPDUDLLLoader>();
        loader->SetFileName(library);
        loader->LoadDirect();
        CPDUDLLLoader& kept = *loader;
        SetNorgateLoader(std::move(loader));
        norgateInstalled_.store(1);  // as the installation check leaves it
        return kept;
    }
};

class HistoricThreadTest : public ::testing::Test {
  protected:
    HistoricThreadTest() : server_(FakeHttpServer::Scheme::Https) {
        RegisterProviderSources();
        options_ = std::make_unique<TestOptions>();
        options_->Initialize();
        options_->SetStringOption(jov::options::ids::kTimeServers, L" ");  // no public time server is asked
        options_->SetLongOption(277, 1);                                   // Yahoo's history on
        options_->BuildSourceLists();
        SetGlobalOptions(options_.get());
        const std::string url = server_.BaseUrl();
        options_->SetStringOption(907, CString(url.c_str()));
        options_->SetStringOption(909, CString(jov::test::TestPki().caFile.string().c_str()));
        server_.Route(kChartPath, HttpAnswer::Text(200, ReadTestFile("yahoo/chart_ibm_daily.json"),
                                                   {{"Content-Type", "application/json"}}));
        for (int source : {1001, 1025}) GetStatusLog(source)->Clear();
    }

    ~HistoricThreadTest() override {
        StopThread();
        SetIBHistoryClientFactory(nullptr);
        SetIQFeedHistoryTransferFactory(nullptr);
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }

    CHistoricThread& StartThread(HWND notifyWindow = nullptr,
                                 CRuntimeClass* kind = RUNTIME_CLASS(CHistoricThread)) {
        thread_ =
            static_cast<CHistoricThread*>(AfxBeginThread(kind, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        thread_->m_bAutoDelete = FALSE;
        thread_->SetNotifyWindow(notifyWindow);
        thread_->ResumeThread();
        // Every enabled source opens its database first: slow under the sanitizers.
        EXPECT_TRUE(WaitFor([this] { return thread_->initialised.load(); }, 90s));
        return *thread_;
    }

    // Returns how long the stop took. Closing every source's database is slow under the
    // sanitizers on a loaded machine, so the wait has the start's bound; a thread that has
    // not ended is left alone rather than deleted under itself.
    std::chrono::steady_clock::duration StopThread() {
        if (!thread_) return {};
        thread_->RequestStop();
        const auto started = std::chrono::steady_clock::now();
        const bool ended = WaitFor(
            [this] {
                DWORD code = 0;
                GetExitCodeThread(static_cast<HANDLE>(*thread_), &code);
                return code != STILL_ACTIVE;
            },
            90s);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_TRUE(ended) << "the historic thread did not end";
        if (!ended) return took;
        EXPECT_EQ(thread_->GetSharedPool().GetCount(), 0)
            << "every message thread ended before the historic thread";
        delete thread_;
        thread_ = nullptr;
        return took;
    }

    FakeHttpServer server_;
    std::unique_ptr<TestOptions> options_;
    CHistoricThread* thread_ = nullptr;
};

TEST_F(HistoricThreadTest, AMissingSymbolIsAnsweredPendingThenFromTheFetchedChart) {
    CHistoricThread& thread = StartThread();
    ASSERT_NE(thread.GetHistoricalsById(1001), nullptr);
    EXPECT_EQ(thread.GetHistoricalsById(1), thread.GetHistoricalsById(1001));

    auto first = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*first);
    EXPECT_EQ(first->GetCellType(1, 1), VT_I2);
    EXPECT_EQ(first->GetCellInt(1, 1), 7) << "not yet answered while its bars are fetched";

    ASSERT_TRUE(WaitFor([] { return LogOf(1001).Find(L"D IBM Updated") >= 0; })) << LogOf(1001).ToUtf8();
    EXPECT_GE(LogOf(1001).Find(L"D IBM Begin Processing"), 0);
    EXPECT_GE(
        LogOf(1001).Find(L"D IBM Updated [Retrieved: 5,   Changed: 0,   Added: 5, Last Date: 2024-03-01]"), 0)
        << LogOf(1001).ToUtf8();
    ASSERT_EQ(server_.RequestCount(), 1u);
    const auto seen = server_.Requests().front();
    EXPECT_EQ(seen.Path(), kChartPath);
    EXPECT_NE(seen.target.find("interval=1d"), std::string::npos) << seen.target;

    auto second = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*second);
    EXPECT_EQ(second->GetCellType(1, 1), VT_R8);
    EXPECT_DOUBLE_EQ(second->GetRowNumber(1), 188.2);  // the chart's last close
}

// Symbols the provider fails are held back for their pause; the symbols asked with them are
// fetched in the same run, not left until a pause ends (the clock stands still here, so none
// ends).
TEST_F(HistoricThreadTest, FailedNeighboursDoNotHoldBackTheSymbolsAskedWithThem) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    const std::vector<CString> failing = {L"BADA", L"BADB", L"BADC", L"BADD"};
    for (const CString& symbol : failing)
        server_.Route("/v8/finance/chart/" + symbol.ToUtf8(),
                      HttpAnswer::Text(500, "Internal Server Error", {{"Content-Type", "text/plain"}}));
    CHistoricThread& thread = StartThread();
    for (const CString& symbol : failing) thread.HandleRequest(*Request(symbol, 1001, kClose, kMarch1st2024));
    thread.HandleRequest(*Request(L"IBM", 1001, kClose, kMarch1st2024));
    ASSERT_TRUE(WaitFor([] { return LogOf(1001).Find(L"D IBM Updated") >= 0; })) << LogOf(1001).ToUtf8();
    for (const CString& symbol : failing)
        EXPECT_GE(LogOf(1001).Find(L"D " + symbol + L" Update Failed, retry in 10 s"), 0)
            << LogOf(1001).ToUtf8();
}

// Yahoo's address is changed while its old host is down: the history is fetched from the new
// host at once, not after the old host's pause (the clock stands still here, so that pause
// never ends).
TEST_F(HistoricThreadTest, AnAddressChangedWhileTheOldHostIsDownIsAskedAtOnce) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    jov::test::ClosedPort down;
    const std::string oldHost = "http://127.0.0.1:" + std::to_string(down.Port());
    options_->SetStringOption(907, CString(oldHost.c_str()));
    CHistoricThread& thread = StartThread();
    thread.HandleRequest(*Request(L"IBM", 1001, kClose, kMarch1st2024));
    ASSERT_TRUE(WaitFor([] { return LogOf(1001).Find(L"cannot be reached") >= 0; })) << LogOf(1001).ToUtf8();

    options_->SetStringOption(907, CString(server_.BaseUrl().c_str()));
    thread.ForgetOutages();
    ASSERT_TRUE(WaitFor([] { return LogOf(1001).Find(L"D IBM Updated") >= 0; })) << LogOf(1001).ToUtf8();
    auto answer = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*answer);
    EXPECT_DOUBLE_EQ(answer->GetRowNumber(1), 188.2);
}

// The clients hear that a fetched symbol's answers are ready: the first ring comes after the
// bars are stored, a request then finds the close, and passes with nothing new ring no more.
TEST_F(HistoricThreadTest, StoredBarsRingTheHistoryReadyListenerOnceTheyCanBeAnswered) {
    std::atomic<int> rings{0};
    std::atomic<bool> storedAtFirstRing{false};
    jov::engine::SetHistoryReadyListener([&] {
        if (rings.fetch_add(1) == 0) storedAtFirstRing.store(LogOf(1001).Find(L"D IBM Updated") >= 0);
    });
    CHistoricThread& thread = StartThread();
    auto first = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*first);
    ASSERT_EQ(first->GetCellInt(1, 1), 7);
    ASSERT_TRUE(WaitFor([&] { return LogOf(1001).Find(L"D IBM Updated") >= 0 && rings.load() > 0; }))
        << rings.load() << LogOf(1001).ToUtf8();
    auto second = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*second);
    EXPECT_DOUBLE_EQ(second->GetRowNumber(1), 188.2);
    // Idle passes (every 100 ms) have nothing to tell.
    std::this_thread::sleep_for(300ms);
    const int settled = rings.load();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(rings.load(), settled) << "an idle pass rang";
    EXPECT_LE(settled, 4) << "one fetch rang on many passes";
    jov::engine::SetHistoryReadyListener({});
}

// Takes the window's queued messages until one matches, waiting at most the limit.
bool TakeNotice(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam, std::chrono::milliseconds limit) {
    return WaitFor(
        [&] {
            MSG msg;
            for (int i = 0; i < 200 && PeekMessage(&msg, window, 0, 0, PM_REMOVE); ++i)
                if (msg.message == message && msg.wParam == wParam && msg.lParam == lParam) return true;
            return false;
        },
        limit);
}

void DrainQueue(CWnd& window) {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessage(&msg, window, 0, 0, PM_REMOVE); ++i) {
    }
}

TEST_F(HistoricThreadTest, RefreshReachesOnlyTheHistoricalsOfTheNamedSource) {
    CWnd window;
    ASSERT_TRUE(window.Create(L"notification window"));
    CHistoricThread& thread = StartThread(window);
    ASSERT_EQ(thread.GetHistoricalsByHistoricId(1026), nullptr);
    const struct {
        int source;
        bool refreshed;
    } cases[] = {
        {1, false},     // a streaming source: only its streams are woken, by the day-quote side
        {1026, false},  // a historical id with no historicals of its own
        {1001, true},
        {-1, true},  // Refresh All
    };
    for (const auto& c : cases) {
        DrainQueue(window);
        thread.RefreshSource(c.source);
        EXPECT_EQ(TakeNotice(window, WM_USER + 4, 0, 0, c.refreshed ? 5s : 500ms), c.refreshed) << c.source;
    }
}

TEST_F(HistoricThreadTest, MarkingAllDataChangedTellsTheViewsAndReanswersEverySymbol) {
    CWnd window;
    ASSERT_TRUE(window.Create(L"notification window"));
    CHistoricThread& thread = StartThread(window);
    auto first = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*first);
    ASSERT_TRUE(WaitFor([] { return LogOf(1001).Find(L"D IBM Updated") >= 0; })) << LogOf(1001).ToUtf8();
    DrainQueue(window);

    thread.MarkAllDataChanged();
    // Open views ask again at once; the next pass re-queues the symbol list and says so.
    EXPECT_TRUE(TakeNotice(window, WM_USER + 21, 1001, 0, 1s));
    EXPECT_TRUE(TakeNotice(window, WM_USER + 21, 1001, 998, 5s));
    EXPECT_EQ(server_.RequestCount(), 1u) << "stored data is answered again, not fetched again";

    auto second = Request(L"IBM", 1001, kClose, kMarch1st2024);
    thread.HandleRequest(*second);
    EXPECT_DOUBLE_EQ(second->GetRowNumber(1), 188.2);
}

TEST_F(HistoricThreadTest, RequestStatusesBySource) {
    CHistoricThread& thread = StartThread();
    const struct {
        std::int32_t source;
        SHORT status;
    } cases[] = {{1026, 12}, {1014, 1}, {1006, 1}, {2, 1}};  // 1006: no switch enables it here
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto request = Request(L"IBM", c.source, kClose, kMarch1st2024);
        thread.HandleRequest(*request);
        EXPECT_EQ(request->GetStatus(), c.status);
    }
}

TEST_F(HistoricThreadTest, ARequestBeforeInitialisationGetsSeven) {
    CHistoricThread unstarted;
    auto request = Request(L"IBM", 1001, kClose, kMarch1st2024);
    unstarted.HandleRequest(*request);
    EXPECT_EQ(request->GetStatus(), 7);
}

TEST_F(HistoricThreadTest, ATiingoRequestWithoutTokenGetsThirteen) {
    options_->SetLongOption(220, 1);  // Tiingo's history on, no token
    options_->BuildSourceLists();
    CHistoricThread& thread = StartThread();
    ASSERT_NE(thread.GetHistoricalsById(1025), nullptr);
    auto request = Request(L"IBM", 1025, kClose, kMarch1st2024);
    thread.HandleRequest(*request);
    EXPECT_EQ(request->GetStatus(), 13);
}

TEST_F(HistoricThreadTest, SymbolsToProcessTwoSumsEachSourcesPendingShare) {
    CHistoricThread& thread = StartThread();
    CHistSymbolInfoList& list = thread.GetHistoricalsById(1001)->GetSymbolInfoList();
    for (const wchar_t* symbol : {L"IBM", L"MSFT", L"AAPL", L"T"}) list.FindOrAdd(symbol);
    for (const wchar_t* symbol : {L"IBM", L"MSFT", L"AAPL"}) list.AddUnique(list.FindOrAdd(symbol));
    auto request = Request(L"", -1, 60109);
    thread.HandleRequest(*request);
    EXPECT_DOUBLE_EQ(request->GetRowNumber(1), 25.0);  // 100 - 100 x 3 / 4
}

TEST_F(HistoricThreadTest, DeleteAllRemovesTheSourcesDatabase) {
    CHistoricThread& thread = StartThread();
    thread.HandleRequest(*Request(L"IBM", 1001, kClose, kMarch1st2024));
    // A whole-database delete is refused while a retrieval is out: wait until it was stored and
    // the symbol is no longer in progress (which the store notes after its batch, a little after
    // the log's lines on a loaded machine).
    const CHistSymbolIndex* index = thread.GetHistoricalsById(1001)->GetDatabase().GetSymbolIndex();
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(WaitFor([index] {
        const CString log = LogOf(1001);
        const int updated = log.Find(L"D IBM Updated");
        return updated >= 0 && log.Find(L"Up to date", updated) > updated && !index->HasInProgress();
    }));
    auto remove = Request(L"***", 1001, 10084);
    thread.HandleRequest(*remove);
    EXPECT_GE(LogOf(1001).Find(L"***: jovhDelete processed"), 0) << LogOf(1001).ToUtf8();
    EXPECT_EQ(thread.GetHistoricalsById(1001)->GetStoredCount(), 0);
}

TEST_F(HistoricThreadTest, SourceCodesSelectByLetterThenName) {
    CHistoricThread& thread = StartThread();
    EXPECT_EQ(thread.GetHistoricalsForSource(L" y "), thread.GetHistoricalsById(1001));
    EXPECT_EQ(thread.GetHistoricalsForSource(L"yahoo"), thread.GetHistoricalsById(1001));
    EXPECT_EQ(thread.GetHistoricalsForSource(L"X"), nullptr);
    EXPECT_EQ(thread.GetHistoricalsForSource(L"u"), thread.GetHistoricalsById(1009));
}

TEST_F(HistoricThreadTest, AStopDuringARetrievalEndsWithinItsBoundWithNoThreadLeft) {
    HttpAnswer slow = HttpAnswer::Text(200, ReadTestFile("yahoo/chart_ibm_daily.json"));
    slow.delay = 2s;
    server_.Route(kChartPath, slow);
    CHistoricThread& thread = StartThread();
    EXPECT_EQ(thread.GetSharedPool().GetCount(), CHistoricThread::kSharedPoolSize);
    thread.HandleRequest(*Request(L"IBM", 1001, kClose, kMarch1st2024));
    ASSERT_TRUE(server_.WaitForRequests(1, 10s));
    // Bounded: the running download finishes, nothing queued behind it starts.
    EXPECT_LT(StopThread(), 45s);
    EXPECT_EQ(thread_, nullptr);
}

TEST_F(HistoricThreadTest, StartUpRemovesStaleYahooFilesOfTheDataFolderOnly) {
    const std::filesystem::path data(options_->GetStringOption(22).ToUtf8());
    ASSERT_FALSE(data.empty());
    std::filesystem::create_directories(data / "keep");
    for (const auto& name : {data / "Y1.jov", data / "keep" / "Y2.jov", data / "X1.jov"})
        std::ofstream(name) << "x";
    StartThread();
    EXPECT_FALSE(std::filesystem::exists(data / "Y1.jov"));
    EXPECT_TRUE(std::filesystem::exists(data / "keep" / "Y2.jov"));
    EXPECT_TRUE(std::filesystem::exists(data / "X1.jov"));
}

}  // namespace

// A historic thread that counts the pass requests reaching its queue (its timer's passes do not
// count) and whose passes can be held, so that a stop can be requested while its sources live.
class CWakeCountingHistoricThread : public CHistoricThread {
    DECLARE_DYNCREATE(CWakeCountingHistoricThread)
  public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == kMsgPassRequest) wakes.fetch_add(1);
        return CHistoricThread::PreTranslateMessage(msg);
    }
    void RunPass() override {
        while (hold.load()) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CHistoricThread::RunPass();
    }
    std::atomic<int> wakes{0};
    std::atomic<bool> hold{false};
    std::atomic<bool> holding{false};
};
IMPLEMENT_DYNCREATE(CWakeCountingHistoricThread, CHistoricThread)

namespace {

TEST_F(HistoricThreadTest, ASourceReloadMarksThatSourceAndWakesTheThreadUnlessItIsStopping) {
    auto& thread = static_cast<CWakeCountingHistoricThread&>(
        StartThread(nullptr, RUNTIME_CLASS(CWakeCountingHistoricThread)));
    CHistoricals* yahoo = thread.GetHistoricalsByHistoricId(1001);
    CHistoricals* other = thread.GetHistoricalsByHistoricId(1015);
    ASSERT_NE(yahoo, nullptr);
    ASSERT_NE(other, nullptr);
    const int before = thread.wakes.load();
    thread.RequestSourceReload(1001);
    EXPECT_TRUE(yahoo->IsReloadRequested());
    EXPECT_FALSE(other->IsReloadRequested());
    EXPECT_TRUE(WaitFor([&] { return thread.wakes.load() > before; }, 10s)) << "no pass was requested";
    thread.RequestSourceReload(1026);  // no historicals of its own: nothing to mark

    // Held in a pass, the thread keeps its sources while the stop is requested.
    thread.hold = true;
    ASSERT_TRUE(WaitFor([&] { return thread.holding.load(); }, 10s));
    thread.RequestStop();
    thread.RequestSourceReload(1015);
    EXPECT_FALSE(other->IsReloadRequested()) << "a stopping thread is left alone";
    thread.hold = false;
    StopThread();
}

TEST_F(HistoricThreadTest, ASecondStopRequestIsHarmless) {
    CHistoricThread& thread = StartThread();
    thread.RequestStop();
    thread.RequestStop();
    StopThread();
}

// A Stockwatch source runs one market-day job per engine life on a message thread of the pool:
// the switched-on exchange's day files are loaded, the source is then up to date, and request
// code 2001 answers the count of market days loaded.
TEST_F(HistoricThreadTest, AStockwatchSourceLoadsItsMarketDaysOnce) {
    GetStatusLog(1008)->Clear();
    options_->SetStringOption(933, CString(server_.BaseUrl().c_str()));
    options_->SetStringOption(
        89, CString((std::filesystem::path(std::getenv("JOV_HOME")) / "sw").wstring()) + L"/");
    options_->SetStringOption(103, L"user");
    options_->SetStringOption(104, L"password");
    options_->SetLongOption(105, 1);
    options_->SetLongOption(99, 1);  // TSX
    server_.Route("/Quote/Download.aspx",
                  HttpAnswer::Text(200,
                                   "Symbol,Date,Exchange,Open,High,Low,Close,Change,Volume,Trades\r\n"
                                   "ABC,2024-01-05,T,1.5,1.7,1.4,1.6,0.1,12000,37\r\n"));
    CHistoricThread& thread = StartThread();
    ASSERT_TRUE(WaitFor([] { return LogOf(1008).Find(L"Up to date (") >= 0; })) << LogOf(1008).ToUtf8();
    const CString log = LogOf(1008);
    EXPECT_GE(log.Find(L"Enable Whole Market Day Processing"), 0);
    EXPECT_GE(log.Find(L"End processing for Exchange TSX (Ca) (T)"), 0) << log.ToUtf8();
    EXPECT_GE(log.Find(L"End Processing Historic Quotes - by market day"), 0);
    EXPECT_EQ(server_.RequestCount(), 2u) << "two market days, one job";

    auto request = std::make_unique<CRequestArray>();
    request->SetRowCount(1);
    request->CreateHeader(2001, L"ABC", 1008, 0);
    request->AddRow(kClose, 0);
    thread.HandleRequest(*request);
    EXPECT_EQ(request->GetRowNumber(1), 1);
    std::this_thread::sleep_for(300ms);  // a few more passes start nothing new
    EXPECT_EQ(server_.RequestCount(), 2u);

    // The symbol the day stored counts among the source's symbols from then on.
    EXPECT_GE(log.Find(L"Up to date (1)"), 0) << log.ToUtf8();
    auto count = Request(L"", 1008, 10075);
    thread.HandleRequest(*count);
    EXPECT_EQ(count->GetRowNumber(1), 1);
}

TEST_F(HistoricThreadTest, ThePassesRunTheStartUpClockCheckAgainstTheTimeServers) {
    jov::test::FakeSntpServer timeServer;
    options_->SetStringOption(jov::options::ids::kTimeServers, L"127.0.0.1");
    options_->SetLongOption(jov::options::ids::kTimeServerPort, timeServer.Port());
    ASSERT_FALSE(options_->GetMarketTime().IsTimeSet());
    StartThread();
    EXPECT_TRUE(WaitFor([this] { return options_->GetMarketTime().IsTimeSet(); }));
    EXPECT_TRUE(timeServer.WaitForQueries(1));
    const std::size_t asked = timeServer.Queries().size();
    std::this_thread::sleep_for(300ms);  // three more passes
    EXPECT_EQ(timeServer.Queries().size(), asked) << "a check that succeeded is not repeated";
}

// The IB client of the private pool's thread, scripted: it connects at once and answers each
// history request on its next message pump, the first one refused for pacing.
class PacingIBClient : public IIBHistoryClient {
  public:
    struct Script {
        std::atomic<int> connects{0};
        std::atomic<int> requests{0};
    };
    PacingIBClient(CMsgThreadBase& thread, Script& script) : thread_(thread), script_(script) {}
    bool IsConnected() const override { return connected_; }
    void Connect() override {
        ++script_.connects;
        connected_ = true;
        RequestHistory();
    }
    void RequestHistory() override {
        ++script_.requests;
        answerDue_ = true;
    }
    void ProcessMessages() override {
        if (!answerDue_) return;
        answerDue_ = false;
        CHistoricRetrievalInfo& retrieval = *thread_.GetRetrieval();
        retrieval.barSet = std::make_unique<CHistoricBarSet>();
        retrieval.barSet->symbol = retrieval.requestState.symbol;
        retrieval.barSet->Kind = retrieval.requestState.period;
        retrieval.barSet->sourceId = 1004;
        retrieval.barSet->ConnectionFailed = true;
        if (script_.requests == 1) retrieval.requestState.retrievalStatus = 5;  // pacing violation
        thread_.CompleteIBRequest();
    }
    CString GetConnectionTime() const override { return connected_ ? L"20240301 10:00:00" : L""; }
    void Disconnect() override { connected_ = false; }

  private:
    CMsgThreadBase& thread_;
    Script& script_;
    bool connected_ = false;
    bool answerDue_ = false;
};

TEST_F(HistoricThreadTest, IBHistoryGoesThroughThePrivatePoolsClientAndPausesAfterAPacingViolation) {
    PacingIBClient::Script script;
    SetIBHistoryClientFactory(
        [&script](CMsgThreadBase& thread) { return std::make_unique<PacingIBClient>(thread, script); });
    GetStatusLog(1004)->Clear();
    CHistoricThread& thread = StartThread();
    CHistoricals* ib = thread.GetHistoricalsById(8);
    ASSERT_NE(ib, nullptr);
    ASSERT_NE(ib->GetPrivatePool(), nullptr);
    EXPECT_EQ(ib->GetPrivatePool()->GetCount(), 1);

    thread.HandleRequest(*Request(L"IBM", 1004, kClose, kMarch1st2024));
    ASSERT_TRUE(WaitFor([] {
        return LogOf(1004).Find(L"Wait for further backlog processing due to pacing error") >= 0;
    })) << LogOf(1004).ToUtf8();
    EXPECT_EQ(script.connects, 1);
    EXPECT_EQ(script.requests, 1);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(script.requests, 1) << "nothing starts for IB while the pause lasts";

    jov::Clock::Advance(std::chrono::minutes(11));
    EXPECT_TRUE(WaitFor([] { return LogOf(1004).Find(L"processing resumed after pacing error") >= 0; }));
    EXPECT_TRUE(WaitFor([&script] { return script.requests >= 2; })) << LogOf(1004).ToUtf8();
    EXPECT_EQ(script.connects, 1) << "the connected client is asked directly";
}

TEST_F(HistoricThreadTest, IBJobsEndWithoutConnectionWhenNoClientIsInstalled) {
    GetStatusLog(1004)->Clear();
    CHistoricThread& thread = StartThread();
    thread.HandleRequest(*Request(L"IBM", 1004, kClose, kMarch1st2024));
    EXPECT_TRUE(WaitFor([] { return LogOf(1004).Find(L"D IBM Update Failed, retry") >= 0; }))
        << LogOf(1004).ToUtf8();
}

// The Norgate updater as the bridge pass sees it: every table open, each threaded request
// filled with a fixed asset id.
class FakeNorgateWorker : public INorgateWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    bool IsNorgateTableOpen(int) const override { return true; }
    int PrepareThreadedRequest(CNorgateThreadedRequest& request) const override {
        ++prepared;
        request.kind = 2;
        request.assetId = 101;
        return 1;
    }
    mutable std::atomic<int> prepared{0};
};

TEST_F(HistoricThreadTest, NorgateSymbolsGoToTheBridgeThreadOnlyWhileItIsFree) {
    CFakeNorgateData data;
    data.Initialised().Line("threadfree", {{"value", "0"}});
    data.Line("bar", {{"asset", "101"}, {"date", std::to_string(kMarch1st2024)}, {"close", "41.5"}});
    data.Write();
    const std::string fake = CFakeNorgateData::LibraryFolder() + "/jovpdu.dll";
    ASSERT_NE(options_->UseNorgateBridge(CString(std::wstring(fake.begin(), fake.end()).c_str())).GetHandle(),
              nullptr);
    FakeNorgateWorker norgate;
    CGlobalDoc doc;
    doc.m_pNorgate = &norgate;
    options_->SetGlobalDoc(&doc);
    GetStatusLog(1015)->Clear();
    CHistoricThread& thread = StartThread();
    thread.HandleRequest(*Request(L"BHP", 1015, kClose, kMarch1st2024));
    EXPECT_TRUE(WaitFor([] { return LogOf(1015).Find(L"Processing...") >= 0; })) << LogOf(1015).ToUtf8();
    EXPECT_EQ(norgate.prepared.load(), 0);

    // Free again: the symbol is handed over and its bars come back through the bridge's results.
    data.Line("threadfree", {{"value", "1"}});
    data.Write();
    EXPECT_TRUE(WaitFor([] { return LogOf(1015).Find(L"D BHP Updated") >= 0; })) << LogOf(1015).ToUtf8();
    EXPECT_GE(norgate.prepared.load(), 1);
    StopThread();
    options_->SetGlobalDoc(nullptr);
}

TEST_F(HistoricThreadTest, BarsOfTheNorgateBridgeAreStoredForTheirSource) {
    const std::string fake = CFakeNorgateData::LibraryFolder() + "/jovpdu.dll";
    CPDUDLLLoader& bridge =
        options_->UseNorgateBridge(CString(std::wstring(fake.begin(), fake.end()).c_str()));
    ASSERT_NE(bridge.GetHandle(), nullptr);
    using AddResult = void (*)(std::int32_t, const wchar_t*, std::int32_t, double);
    auto addResult =
        reinterpret_cast<AddResult>(GetProcAddress(bridge.GetHandle(), "fake_bridge_add_result"));
    ASSERT_NE(addResult, nullptr);
    GetStatusLog(1015)->Clear();
    CHistoricThread& thread = StartThread();
    ASSERT_NE(thread.GetHistoricalsById(1015), nullptr);
    // The bridge fetches symbols of the source's database: a request brings BHP in.
    auto bring = Request(L"BHP", 1015, kClose, kMarch1st2024);
    thread.HandleRequest(*bring);
    ASSERT_EQ(thread.GetHistoricalsById(1015)->GetStoredCount(), 1) << bring->GetStatus();

    addResult(1014, L"LOST", 2, kMarch1st2024 - 10);  // no source has this id: dropped
    addResult(1015, L"BHP", 3, kMarch1st2024 - 2);
    ASSERT_TRUE(WaitFor([] { return LogOf(1015).Find(L"D BHP Updated") >= 0; })) << LogOf(1015).ToUtf8();
    EXPECT_GE(
        LogOf(1015).Find(L"D BHP Updated [Retrieved: 3,   Changed: 0,   Added: 3, Last Date: 2024-03-01]"), 0)
        << LogOf(1015).ToUtf8();
    // The store logs its line before the source stamps its update time.
    EXPECT_TRUE(WaitFor([&thread] { return thread.GetHistoricalsById(1015)->GetLastUpdateTime() > 0.0; }));
    EXPECT_EQ(LogOf(1015).Find(L"LOST"), -1);
}

// IQFeed history transfers, scripted: each answers three daily bars ending 2024-03-01 as soon as
// the script lets it finish.
struct TransferScript {
    std::atomic<int> started{0};
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    std::atomic<bool> hold{false};
};

class ScriptedTransfer : public IIQFeedHistoryTransfer {
  public:
    explicit ScriptedTransfer(TransferScript& script) : script_(script) {}
    bool Connect(CCurlMultiList&) override {
        const int now = ++script_.active;
        int most = script_.mostActive;
        while (now > most && !script_.mostActive.compare_exchange_weak(most, now)) {
        }
        return true;
    }
    void StartHistoryRequest(const HistoricSymbolState& request) override {
        symbol_ = request.symbol;
        ++script_.started;
    }
    void StartIntradayDownload(const CIntradayDownload& request) override {
        symbol_ = request.symbol;
        download_ = true;
        ++script_.started;
    }
    bool IsFinished() const override { return !script_.hold; }
    std::unique_ptr<CHistoricBarSet> TakeBarSet() override {
        --script_.active;
        auto bars = std::make_unique<CHistoricBarSet>();
        bars->symbol = symbol_;
        if (download_) {
            // Two one-minute bars of an intraday-file download.
            bars->Kind = 6;
            for (int minute = 0; minute < 2; ++minute) {
                auto bar = std::make_unique<CHistoricBar>();
                bar->Set(kMarch1st2024 + (570 + minute) / 1440.0, 10 + minute, 11, 9, 10.5 + minute, 1000, 0,
                         0);
                bar->periodVolume = 100;
                bars->AddBar(std::move(bar));
            }
            return bars;
        }
        bars->Kind = L'D';
        bars->sourceId = 1003;
        for (int day = kMarch1st2024 - 2; day <= kMarch1st2024; ++day) {
            auto bar = std::make_unique<CHistoricBar>();
            bar->Set(day, 10, 11, 9, 10.5, 1000, 0, 0);
            bar->day = day;
            bars->AddBar(std::move(bar));
        }
        bars->FirstDay = kMarch1st2024 - 2;
        bars->LastDay = kMarch1st2024;
        bars->Complete = true;
        return bars;
    }

  private:
    TransferScript& script_;
    CString symbol_;
    bool download_ = false;
};

TEST_F(HistoricThreadTest, IQFeedHistoryRunsAsAtMostTenConcurrentTransfers) {
    TransferScript script;
    script.hold = true;
    SetIQFeedHistoryTransferFactory([&script] { return std::make_unique<ScriptedTransfer>(script); });
    options_->SetLongOption(53, 1);  // the IQFeed client runs
    GetStatusLog(1003)->Clear();
    CHistoricThread& thread = StartThread();
    const wchar_t* symbols[] = {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I", L"J", L"K", L"L"};
    for (const wchar_t* symbol : symbols) thread.HandleRequest(*Request(symbol, 1003, kClose, kMarch1st2024));

    ASSERT_TRUE(WaitFor([&script] { return script.started >= 10; }))
        << script.started << LogOf(1003).ToUtf8();
    std::this_thread::sleep_for(300ms);  // passes that find the list full
    EXPECT_EQ(script.started, 10);

    script.hold = false;
    ASSERT_TRUE(WaitFor([] { return LogOf(1003).Find(L"D L Updated") >= 0; })) << LogOf(1003).ToUtf8();
    EXPECT_GE(script.started, 12);  // the database may ask again for older history
    EXPECT_EQ(script.mostActive, CIQFeedTransferList::kMaxActive);
    EXPECT_GE(
        LogOf(1003).Find(L"D A Updated [Retrieved: 3,   Changed: 0,   Added: 3, Last Date: 2024-03-01]"), 0)
        << LogOf(1003).ToUtf8();
}

TEST_F(HistoricThreadTest, IQFeedIntradayDownloadIsWrittenAndListedAsFinished) {
    TransferScript script;
    SetIQFeedHistoryTransferFactory([&script] { return std::make_unique<ScriptedTransfer>(script); });
    options_->SetLongOption(53, 1);  // the IQFeed client runs
    GetStatusLog(1003)->Clear();
    CHistoricThread& thread = StartThread();
    CHistoricals* source = thread.GetHistoricalsById(1003);
    ASSERT_NE(source, nullptr);
    auto request = std::make_unique<CIntradayDownload>();
    request->symbol = L"IBM";
    request->interval = 1;
    request->intervalInMinutes = true;
    request->outputPrefix = CString((std::string(std::getenv("JOV_HOME")) + "/").c_str());
    source->AddIntradayDownload(std::move(request));
    thread.RequestPass();
    // The GUI takes it through the worker, which finds the source by its name.
    std::unique_ptr<CIntradayDownload> finished;
    ASSERT_TRUE(WaitFor([&] { return thread.TakeFinishedIntradayDownload(finished); }))
        << LogOf(1003).ToUtf8();
    ASSERT_EQ(finished->rows.size(), 2u);
    EXPECT_DOUBLE_EQ(finished->rows[1].close, 11.5);
    EXPECT_TRUE(finished->complete);
    std::unique_ptr<CIntradayDownload> again;
    EXPECT_FALSE(thread.TakeFinishedIntradayDownload(again)) << "one finished download is taken once";
    EXPECT_EQ(again, nullptr);
    EXPECT_GE(LogOf(1003).Find(L"IBM Begin Download Intraday File"), 0);
    std::ifstream csv(std::string(std::getenv("JOV_HOME")) + "/IBM.csv");
    std::string heading;
    std::getline(csv, heading);
    EXPECT_EQ(heading, "Date, Time, Open, High, Low, Close, Volume");
    EXPECT_EQ(source->GetToDoCount(), 0) << "a download is not the source's history work";

    // Without a folder (the user chose not to write files) the download is shown, not written
    // where the program happens to run.
    std::filesystem::remove("NOFILE.csv");
    auto unwritten = std::make_unique<CIntradayDownload>();
    unwritten->symbol = L"NOFILE";
    unwritten->interval = 1;
    unwritten->intervalInMinutes = true;
    source->AddIntradayDownload(std::move(unwritten));
    thread.RequestPass();
    ASSERT_TRUE(WaitFor([&] { return thread.TakeFinishedIntradayDownload(finished); }))
        << LogOf(1003).ToUtf8();
    EXPECT_EQ(finished->symbol, L"NOFILE");
    EXPECT_FALSE(std::filesystem::exists("NOFILE.csv"));
}

TEST_F(HistoricThreadTest, IQFeedWaitsForItsClient) {
    TransferScript script;
    SetIQFeedHistoryTransferFactory([&script] { return std::make_unique<ScriptedTransfer>(script); });
    GetStatusLog(1003)->Clear();
    CHistoricThread& thread = StartThread();
    thread.HandleRequest(*Request(L"IBM", 1003, kClose, kMarch1st2024));
    EXPECT_TRUE(WaitFor([] { return LogOf(1003).Find(L"IQFEED Not Running") >= 0; }));
    EXPECT_TRUE(WaitFor([this] { return options_->GetLongOption(111) == 1; }))
        << "work asks for the IQFeed stream";
    EXPECT_EQ(script.started, 0);
}

}  // namespace
