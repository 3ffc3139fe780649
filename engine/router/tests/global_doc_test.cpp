#include "engine/router/global_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/database/rec_positions.h"
#include "engine/settings/global_options.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

// What the fake workers saw, in the order it happened.
struct Journal {
    std::mutex lock;
    std::vector<CString> events;
    void Add(const CString& e) {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(e);
    }
    std::vector<CString> Take() {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<CString> taken;
        taken.swap(events);
        return taken;
    }
};
Journal gJournal;
// Workers whose stop request is ignored (they never end by themselves).
std::atomic<bool> gHistoricHangs{false};
std::atomic<bool> gHistoricInitialises{true};

// A worker thread that writes what it was asked into the journal and answers requests with its
// own name, so that a test sees which worker the router chose.
template <class Interface>
class FakeWorker : public CWinThread, public Interface {
  public:
    explicit FakeWorker(const wchar_t* name) : m_name(name) {}
    CWinThread* GetWinThread() override { return this; }
    void SetNotifyWindow(HWND window) override {
        m_window = window;
        // The window is stored before the thread runs any of its code.
        gJournal.Add(CString(m_name) + (m_ran ? L" window after run" : L" window"));
    }
    void RequestStop() override {
        gJournal.Add(CString(m_name) + L" stop");
        if (!Hangs()) PostThreadMessage(WM_QUIT, 0, 0);
    }
    BOOL InitInstance() override {
        m_ran = true;
        return TRUE;
    }
    virtual bool Hangs() const { return false; }

    const wchar_t* m_name;
    HWND m_window = nullptr;
    std::atomic<bool> m_ran{false};
};

class FakeHistoric : public FakeWorker<IHistoricWorker> {
    DECLARE_DYNCREATE(FakeHistoric)
  public:
    FakeHistoric() : FakeWorker(L"Historic") {}
    BOOL InitInstance() override {
        FakeWorker::InitInstance();
        if (gHistoricInitialises.load()) initialised.store(true);
        return TRUE;
    }
    void HandleRequest(CRequestArray& request) override { request.SetAnswerText(1, L"historic"); }
    void QueueSymbol(int sourceId, const CString& symbol) override {
        CString e;
        e.Format(L"queue %d %s", sourceId, symbol.GetString());
        gJournal.Add(e);
    }
    bool Hangs() const override { return gHistoricHangs.load(); }
};
IMPLEMENT_DYNCREATE(FakeHistoric, CWinThread)

class FakeDayQuote : public FakeWorker<IDayQuoteWorker> {
    DECLARE_DYNCREATE(FakeDayQuote)
  public:
    FakeDayQuote() : FakeWorker(L"DayQuote") {}
    void HandleRequest(CRequestArray& request) override { request.SetAnswerText(1, L"dayquote"); }
    CQuote2* SubscribeQuote(const CString&, const CString&, HWND) override { return nullptr; }
    void UnsubscribeQuote(const CString&, const CString&, HWND) override {}
    void NotifyStreamsSettingsChanged() override { gJournal.Add(L"streams notified"); }
    void RestartStream(int sourceId) override {
        CString e;
        e.Format(L"restart %d", sourceId);
        gJournal.Add(e);
    }
};
IMPLEMENT_DYNCREATE(FakeDayQuote, CWinThread)

class FakeNorgate : public FakeWorker<INorgateWorker> {
    DECLARE_DYNCREATE(FakeNorgate)
  public:
    FakeNorgate() : FakeWorker(L"Norgate") {}
    bool IsNorgateTableOpen(int sourceId) const override { return sourceId == 1015; }
};
IMPLEMENT_DYNCREATE(FakeNorgate, CWinThread)

#define JOV_FAKE_UPDATER(Name)                            \
    class Fake##Name : public FakeWorker<IEngineWorker> { \
        DECLARE_DYNCREATE(Fake##Name)                     \
      public:                                             \
        Fake##Name() : FakeWorker(L## #Name) {}           \
    };                                                    \
    IMPLEMENT_DYNCREATE(Fake##Name, CWinThread)
JOV_FAKE_UPDATER(EODHD)
JOV_FAKE_UPDATER(FMP)
JOV_FAKE_UPDATER(Tradier)
JOV_FAKE_UPDATER(Schwab)

class FakePortfolio : public IRequestAnswerer {
  public:
    void HandleRequest(CRequestArray& request) override { request.SetAnswerText(1, L"portfolio"); }
};
FakePortfolio gPortfolio;

void RegisterAllFakes() {
    RegisterEngineWorkerClass(EngineWorkerKind::Historic, RUNTIME_CLASS(FakeHistoric));
    RegisterEngineWorkerClass(EngineWorkerKind::DayQuote, RUNTIME_CLASS(FakeDayQuote));
    RegisterEngineWorkerClass(EngineWorkerKind::Norgate, RUNTIME_CLASS(FakeNorgate));
    RegisterEngineWorkerClass(EngineWorkerKind::EODHD, RUNTIME_CLASS(FakeEODHD));
    RegisterEngineWorkerClass(EngineWorkerKind::FMP, RUNTIME_CLASS(FakeFMP));
    RegisterEngineWorkerClass(EngineWorkerKind::Tradier, RUNTIME_CLASS(FakeTradier));
    RegisterEngineWorkerClass(EngineWorkerKind::Schwab, RUNTIME_CLASS(FakeSchwab));
    RegisterPortfolioAnswerer(&gPortfolio);
}

class GlobalDocTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gJournal.Take();
        gHistoricHangs = false;
        gHistoricInitialises = true;
        EngineShutdownFlag = false;
        for (int k = 0; k < kEngineWorkerKindCount; ++k)
            RegisterEngineWorkerClass(static_cast<EngineWorkerKind>(k), nullptr);
        RegisterPortfolioAnswerer(nullptr);
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        options_->BuildSourceLists();
        SetGlobalOptions(options_.get());
    }
    void TearDown() override {
        if (doc_) {
            doc_->StopThreads();
            doc_.reset();
        }
        SetGlobalOptions(nullptr);
    }

    // A request of one row for the field.
    static std::unique_ptr<CRequestArray> Request(LONG fieldId, LONG code = 1000) {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(1);
        request->CreateHeader(code, L"IBM", 0, 0);
        request->AddRow(fieldId, 0);
        return request;
    }
    // The answer text of row 1, or the header status when there is none.
    CString Route(CRequestArray& request) {
        doc_->RouteRequest(request);
        CString text = request.GetCellText(1, 1);
        if (text.IsEmpty()) text.Format(L"status %d", request.GetStatus());
        return text;
    }
    void Start() {
        doc_ = std::make_unique<CGlobalDoc>();
        ASSERT_TRUE(doc_->StartThreads());
    }
    void WaitInitialised() {
        for (int i = 0; i < 500 && !(doc_->m_pHistoric && doc_->m_pHistoric->initialised.load()); ++i)
            Sleep(10);
    }

    std::unique_ptr<CGlobalOptions> options_;
    std::unique_ptr<CGlobalDoc> doc_;
};

TEST_F(GlobalDocTest, RowOneFieldChoosesTheAnsweringWorker) {
    RegisterAllFakes();
    Start();
    WaitInitialised();
    struct Case {
        LONG field;
        LONG code;
        const wchar_t* expected;
    } cases[] = {
        {100, 1000, L"dayquote"},   {1029, 1000, L"dayquote"},    {1030, 1001, L"dayquote"},
        {5000, 1000, L"dayquote"},  {1031, 1000, L"historic"},    {10000, 1000, L"historic"},
        {80000, 1000, L"historic"}, {400008, 1000, L"portfolio"}, {400000, 1001, L"portfolio"},
    };
    for (const Case& c : cases) {
        auto request = Request(c.field, c.code);
        EXPECT_EQ(Route(*request), CString(c.expected)) << "field " << c.field;
    }
}

TEST_F(GlobalDocTest, RequestWithoutReadableRowOneGoesToTheHistoricalThread) {
    RegisterAllFakes();
    Start();
    WaitInitialised();
    auto request = Request(100);
    // A client's header whose row count is not VT_I4 counts as no rows.
    VARIANT empty;
    VariantInit(&empty);
    LONG index[2] = {5, 0};
    SafeArrayPutElement(request->GetArray(), index, &empty);
    CRequestArray received(request->GetArray());
    EXPECT_EQ(received.GetFieldId(1), -1);
    doc_->RouteRequest(received);
    EXPECT_EQ(received.GetCellText(1, 1), CString(L"historic"));
}

TEST_F(GlobalDocTest, MissingWorkersAnswerWithTheirStatuses) {
    Start();  // no worker class registered: nothing runs
    EXPECT_EQ(doc_->m_pDayQuote, nullptr);
    auto quote = Request(100);
    EXPECT_EQ(Route(*quote), CString(L"status 1"));
    auto history = Request(10000);
    EXPECT_EQ(Route(*history), CString(L"status 7"));
    // Without the portfolio layer a portfolio request stays unanswered with status 0.
    auto portfolio = Request(400008);
    EXPECT_EQ(Route(*portfolio), CString(L"status 0"));
    EXPECT_FALSE(doc_->IsDataReady());
}

TEST_F(GlobalDocTest, HistoricalThreadAnswersSevenUntilInitialised) {
    gHistoricInitialises = false;
    RegisterAllFakes();
    Start();
    auto request = Request(10000);
    EXPECT_EQ(Route(*request), CString(L"status 7"));
    EXPECT_FALSE(doc_->IsDataReady());
    doc_->m_pHistoric->initialised = true;
    auto again = Request(10000);
    EXPECT_EQ(Route(*again), CString(L"historic"));
    EXPECT_TRUE(doc_->IsDataReady());
}

TEST_F(GlobalDocTest, UpdatersStartOnlyWhenTheirOptionsAskAndGetTheWindowBeforeRunning) {
    RegisterAllFakes();
    options_->SetEngineWindow(reinterpret_cast<HWND>(0x1234));
    options_->SetLongOption(264, 1);  // Norgate disabled
    options_->SetLongOption(251, 1);  // EODHD
    options_->SetLongOption(310, 0);
    options_->SetLongOption(311, 0);
    options_->SetLongOption(412, 1);  // Tradier
    options_->SetLongOption(228, 0);
    options_->SetLongOption(229, 0);
    Start();
    EXPECT_NE(doc_->m_pHistoric, nullptr);
    EXPECT_NE(doc_->m_pDayQuote, nullptr);
    EXPECT_TRUE(doc_->m_pDayQuote->started.load());
    EXPECT_EQ(doc_->m_pNorgate, nullptr);
    EXPECT_NE(doc_->m_pEODHD, nullptr);
    EXPECT_EQ(doc_->m_pFMP, nullptr);
    EXPECT_NE(doc_->m_pTradier, nullptr);
    EXPECT_EQ(doc_->m_pSchwab, nullptr);
    EXPECT_EQ(static_cast<FakeHistoric*>(doc_->m_pHistoric)->m_window, reinterpret_cast<HWND>(0x1234));
    const std::vector<CString> expected = {L"Historic window", L"DayQuote window", L"EODHD window",
                                           L"Tradier window"};
    EXPECT_EQ(gJournal.Take(), expected);
}

TEST_F(GlobalDocTest, DeleteOnOpenRemovesDatabaseFilesOnceAndClearsTheOption) {
    const std::filesystem::path folder = jov::Utf8FromWide(options_->GetStringOption(22).GetString());
    std::filesystem::create_directories(folder);
    const auto database = folder / "h2_YAHOO.jov2db1";
    const auto other = folder / "notes.txt";
    std::ofstream(database) << "x";
    std::ofstream(other) << "x";
    options_->SetLongOption(150, 1);
    Start();
    EXPECT_FALSE(std::filesystem::exists(database));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(options_->GetLongOption(150), 0);
    CGlobalOptions reloaded;
    reloaded.Initialize();
    EXPECT_EQ(reloaded.GetLongOption(150), 0)
        << "the cleared option is stored, so the next start keeps the files";
}

TEST_F(GlobalDocTest, StopAsksEveryWorkerInOrderSetsTheFlagsAndDeletesThem) {
    RegisterAllFakes();
    options_->SetLongOption(264, 0);
    options_->SetLongOption(251, 1);
    options_->SetLongOption(311, 1);
    options_->SetLongOption(411, 1);
    options_->SetLongOption(229, 1);
    Start();
    WaitInitialised();
    gJournal.Take();
    doc_->StopThreads();
    EXPECT_TRUE(IsEngineShuttingDown());
    EXPECT_TRUE(options_->IsStopping());
    EXPECT_TRUE(doc_->IsStopping());
    const std::vector<CString> expected = {L"Historic stop", L"DayQuote stop", L"Norgate stop", L"EODHD stop",
                                           L"FMP stop",      L"Tradier stop",  L"Schwab stop"};
    EXPECT_EQ(gJournal.Take(), expected);
    EXPECT_EQ(doc_->m_pHistoric, nullptr);
    EXPECT_EQ(doc_->m_pSchwab, nullptr);
    EXPECT_EQ(doc_->GetAbandonedWorkerCount(), 0);
    // Once stopping, no worker is asked; the row says that no engine runs, not a price of 0.
    auto request = Request(100);
    EXPECT_EQ(Route(*request), CString(kEngineNotRunningText));
    EXPECT_EQ(request->GetStatus(), 0);
    EXPECT_TRUE(gJournal.Take().empty());
}

TEST_F(GlobalDocTest, AWorkerThatNeverEndsIsLoggedAndLeftSoTheStopEnds) {
    gHistoricHangs = true;
    RegisterAllFakes();
    Start();
    WaitInitialised();
    auto* historic = static_cast<FakeHistoric*>(doc_->m_pHistoric);
    doc_->SetStopLimits({200, 200, 300});
    doc_->StopThreads();
    EXPECT_EQ(doc_->GetAbandonedWorkerCount(), 1);
    EXPECT_EQ(doc_->m_pHistoric, nullptr);
    CString log;
    GetStatusLog(9999)->GetText(log);
    EXPECT_NE(log.Find(L"Stop: the Historic thread did not end; left running."), -1)
        << jov::Utf8FromWide(log.GetString());
    // End the abandoned thread so that the test leaves nothing running.
    historic->PostThreadMessage(WM_QUIT, 0, 0);
    WaitForSingleObject(historic->m_hThread, 5000);
    delete historic;
}

TEST_F(GlobalDocTest, QuoteAndHistoryServicesForwardOnlyWhatTheyServe) {
    RegisterAllFakes();
    options_->SetLongOption(264, 0);
    Start();
    WaitInitialised();
    gJournal.Take();
    doc_->RestartStream(1);  // not a streaming source
    doc_->RestartStream(8);
    doc_->RestartStream(22);
    doc_->NotifyStreamsSettingsChanged();
    doc_->QueueHistoricSymbol(1001, L"IBM");  // not a queued source
    doc_->QueueHistoricSymbol(1028, L"MSFT");
    EXPECT_TRUE(doc_->IsNorgateTableOpen(1015));
    EXPECT_TRUE(doc_->IsNorgateTableOpen(1019)) << "1019 answers from the table of 1015";
    EXPECT_FALSE(doc_->IsNorgateTableOpen(1020));
    const std::vector<CString> expected = {L"restart 8", L"restart 22", L"streams notified",
                                           L"queue 1028 MSFT"};
    EXPECT_EQ(gJournal.Take(), expected);
    doc_->m_bStopping = true;
    doc_->QueueHistoricSymbol(1002, L"IBM");
    EXPECT_TRUE(gJournal.Take().empty()) << "no history is queued once stopping";
    doc_->m_bStopping = false;
}

}  // namespace

namespace {

// Every start deletes the positions database of the run before and creates it anew; the stop
// closes it.
TEST_F(GlobalDocTest, PositionsDatabaseIsMadeAnewAtEveryStartAndClosedAtTheStop) {
    const std::filesystem::path folder = jov::Utf8FromWide(options_->GetStringOption(22).GetString());
    Start();
    ASSERT_NE(doc_->GetPositionsDatabase(), nullptr);
    ASSERT_TRUE(doc_->GetPositionsDatabase()->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(folder / "h2_temp.jov2db1"));
    bool found = false;
    auto record =
        LoadPositionRecord(doc_->GetPositionsDatabase()->Positions(), L"SCHWAB", L"A1", L"IBM", found);
    record->SetDouble(4, 5);
    ASSERT_TRUE(record->StoreWhenChanged());
    record.reset();
    doc_->StopThreads();
    EXPECT_EQ(doc_->GetPositionsDatabase(), nullptr);
    doc_.reset();

    Start();
    auto again =
        LoadPositionRecord(doc_->GetPositionsDatabase()->Positions(), L"SCHWAB", L"A1", L"IBM", found);
    EXPECT_FALSE(found);
}

}  // namespace
