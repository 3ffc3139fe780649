// The historic worker's passes while a sheet enters its formulas, in-process and without threads
// of their own: a topic connected while a pass asks the engine is asked by the very next pass,
// and its value reaches the RefreshData after the one that took the earlier values, with no
// pass of the worker in between (a worker with nothing left to ask has none before its timer).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/client/request_array.h"
#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"
#include "rtd-bridge/bridge_worker_thread.h"
#include "rtd-bridge/rtd_data_thread.h"
#include "rtd-bridge/tests/no_engine.h"

namespace {

// One row of a request of many history symbols as the engine reads it: the period list of its
// run, the field and the date.
struct AskedRow {
    LONG list;
    LONG field;
    LONG date;
    bool operator==(const AskedRow&) const = default;
};

// An engine whose database holds every close asked: stamps that never move, and for each row of
// a request of many history symbols the close of its date, unless the date is one whose bars are
// still on their way (status 7: asked again). It keeps the rows of every such request, and runs
// `duringRequest` while it answers one (a sheet connecting meanwhile).
class CStoredClosesEngine final : public CBridgeEngine {
  public:
    static double CloseOf(LONG date) { return 100 + date % 37 * 0.25; }

    bool Connect() override { return true; }
    bool IsConnected() const override { return true; }
    short PassMessage(long, const CString&, CString&, double&) override { return 0; }
    void Disconnect() override {}
    bool IsEngineGone() const override { return false; }
    bool GetGroupInfo(CRequestArray& request) override {
        if (request.GetRequestCode() == kRequestSettingsCounters) {
            request.SetAnswerNumber(CBridgeCounters::kFirstHistoricRow + 1, yahooCounter);
            return true;
        }
        if (request.GetRequestCode() == kRequestManyHistoryStamps) {
            // Pass counters of 0, as for a symbol answered only from what was stored before.
            for (LONG row = 1; request.GetFieldId(row) != -1; ++row) {
                for (int cell = 1; cell <= 5; ++cell) request.SetCellInt(cell, row, 0);
                request.SetCellInt(kHistoryStampsUpdateCell, row, updateCount);
            }
            request.SetCellInt(kManyHistoryKnownCell, 0, kRequestManyHistoryStamps);
            return true;
        }
        if (request.GetRequestCode() != kRequestManyHistorySymbols) return true;
        std::vector<LONG>& dates = asked.emplace_back();
        std::vector<AskedRow>& seen = rows.emplace_back();
        for (LONG row = 1; request.GetFieldId(row) != -1; ++row) {
            const LONG date = request.GetRowParam(row);
            dates.push_back(date);
            seen.push_back({request.GetCellInt(row, kManySymbolsRunCell), request.GetFieldId(row), date});
            if (date == waitingDate)
                request.SetAnswerShort(row, 7);
            else
                request.SetAnswerNumber(row, CloseOf(date));
        }
        if (std::function<void()> once = std::move(duringRequest)) once();
        return true;
    }

    // The source's settings counter stands still, as it does while nothing but the sheet changes;
    // the engine raises it when the source's data changed.
    double yahooCounter = 7;
    // The symbol's update count in the source's database.
    LONG updateCount = 1;
    std::vector<std::vector<LONG>> asked;
    std::vector<std::vector<AskedRow>> rows;
    LONG waitingDate = 0;
    std::function<void()> duringRequest;
};

class HistoryPassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Initialize();
        shared.options = &options;
        // The data thread, which reads the engine's counters on its ticks, has not yet: the
        // worker reads them itself, as in a bridge that a paste has just started.
        SetBridgeEngineFactory([this] {
            auto made = std::make_unique<CStoredClosesEngine>();
            engine = made.get();
            return made;
        });
        thread = std::make_unique<CRTDDataThread>(shared, GetCurrentThreadId());
        thread->SetEngine(std::make_unique<CNoEngine>());
        thread->CreateStore(false);
        store = thread->Store();
        worker = &dynamic_cast<CBridgeWorkerSlots<CRTDDataThreadHistoric>&>(*store->Historic()).Worker();
        worker->EnsureEngine();
    }
    void TearDown() override {
        thread.reset();
        SetBridgeEngineFactory(nullptr);
    }

    // A stored close of IBM (or another field of its history), as a cell asks it.
    void ConnectClose(int topicId, LONG date, int field = 10000) {
        jov::rtdtest::ConnectTopic(*store, topicId,
                                   {std::to_wstring(field), L"IBM", L"YAHOO", std::to_wstring(date)});
    }
    std::vector<jov::rtdtest::Delivered> Refresh() { return jov::rtdtest::CollectChanges(*store); }

    CGlobalOptionsLite options;
    CBridgeSharedState shared;
    std::unique_ptr<CRTDDataThread> thread;
    CRTDTopicStore* store = nullptr;
    CBridgeWorker* worker = nullptr;
    CStoredClosesEngine* engine = nullptr;
};

TEST_F(HistoryPassTest, TopicConnectedDuringAPassIsAskedByTheNextAndDeliveredWithoutAnotherPass) {
    ConnectClose(1, 45001);
    engine->duringRequest = [this] { ConnectClose(2, 45002); };
    worker->Tick();
    ASSERT_EQ(engine->asked, (std::vector<std::vector<LONG>>{{45001}}));
    worker->Tick();  // the pass the connect's wake starts
    EXPECT_EQ(engine->asked, (std::vector<std::vector<LONG>>{{45001}, {45002}}))
        << "the next pass asks the topic connected meanwhile, and only it";

    // Excel was busy entering: the first delivery is still waiting when the second value comes.
    auto delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].topicId, 1);
    EXPECT_EQ(delivered[0].number, CStoredClosesEngine::CloseOf(45001));
    EXPECT_TRUE(thread->HasWork()) << "Excel is told of the waiting value at once";
    delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u) << "the value answered meanwhile needs no pass of the worker";
    EXPECT_EQ(delivered[0].topicId, 2);
    EXPECT_EQ(delivered[0].number, CStoredClosesEngine::CloseOf(45002));
    EXPECT_FALSE(store->HasDeliveries());
}

// A pass for the waiting topics asks exactly the connected topics without a final answer, in the
// order of a pass that asks them all: by period list, period and topic id.
TEST_F(HistoryPassTest, PassForTheWaitingTopicsAsksTheUnansweredOnesInTheOrderOfAFullPass) {
    constexpr LONG kDaily = CBridgeWorker::kListD, kWeekly = CBridgeWorker::kListW,
                   kMonthly = CBridgeWorker::kListM;
    const struct {
        int topicId;
        int field;
        LONG date;
    } cells[] = {{5, 10000, 45003}, {3, 10001, 45001}, {9, 20000, 45002}, {4, 30000, 45001},
                 {8, 10000, 45001}, {6, 10000, 45002}, {7, 10002, 45001}};
    for (const auto& cell : cells) ConnectClose(cell.topicId, cell.date, cell.field);
    engine->waitingDate = 45001;
    worker->Tick();
    ASSERT_EQ(engine->rows.size(), 1u);
    EXPECT_EQ(engine->rows[0], (std::vector<AskedRow>{{kDaily, 10001, 45001},
                                                      {kDaily, 10002, 45001},
                                                      {kDaily, 10000, 45001},
                                                      {kDaily, 10000, 45002},
                                                      {kDaily, 10000, 45003},
                                                      {kWeekly, 20000, 45002},
                                                      {kMonthly, 30000, 45001}}));
    store->DisconnectTopic(7);
    worker->Tick();
    ASSERT_EQ(engine->rows.size(), 2u);
    EXPECT_EQ(engine->rows[1], (std::vector<AskedRow>{
                                   {kDaily, 10001, 45001}, {kDaily, 10000, 45001}, {kMonthly, 30000, 45001}}))
        << "the answered and the disconnected topics are left out";
    engine->waitingDate = 0;
    worker->Tick();
    worker->Tick();
    EXPECT_EQ(engine->rows.size(), 3u) << "once every topic is answered, nothing is asked";
}

// Cells entered while the engine's historic thread is still opening its databases are answered
// "not yet" (7), and their stamps hold no update count yet. The first pass once the engine has
// started (the one its word that answers changed starts) asks them again, though their stamps
// moved as the update count became known: they never wait for the worker's timer.
TEST_F(HistoryPassTest, CloseAnsweredNotYetWhileTheEngineStartsIsAskedByTheFirstPassAfterwards) {
    engine->updateCount = 0;
    engine->waitingDate = 45001;
    ConnectClose(1, 45001);
    worker->Tick();
    ASSERT_EQ(engine->asked.size(), 1u);
    Refresh();
    engine->updateCount = 1;
    engine->waitingDate = 0;
    worker->Tick();
    ASSERT_EQ(engine->asked.size(), 2u) << "the close still to come is asked by the first pass";
    EXPECT_EQ(engine->asked[1], std::vector<LONG>{45001});
    const auto delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].number, CStoredClosesEngine::CloseOf(45001));
}

// A symbol deleted from the engine's database (the stock manager, jovhDelete from another
// client) loses its kept requests, so its pass counters start again and read as they did; the
// engine tells that the source's data changed. The next pass asks its cells again, which has the
// engine fetch it anew.
TEST_F(HistoryPassTest, ASymbolDeletedFromTheDatabaseIsAskedAgain) {
    ConnectClose(1, 45001);
    worker->Tick();
    worker->Tick();
    ASSERT_EQ(engine->asked.size(), 1u) << "answered, and nothing changed since: asked once";

    engine->updateCount = kUpdateCountNotStored;
    engine->yahooCounter += 1;
    ASSERT_TRUE(shared.counters.Fetch(*engine));  // as the data thread does on its tick
    worker->Tick();
    ASSERT_EQ(engine->asked.size(), 2u) << "the deleted symbol's close is asked again";
    EXPECT_EQ(engine->asked[1], std::vector<LONG>{45001});
}

}  // namespace
