// The master data thread's ticks in-process, without threads of its own: the pacing by the update
// frequency and the reset that makes RefreshData deliver every topic.

#include <gtest/gtest.h>

#include "common/client/engine_ids.h"
#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"
#include "rtd-bridge/rtd_data_thread.h"
#include "rtd-bridge/tests/no_engine.h"

namespace {

// An engine that was reached once and answers the counter request while `answering` holds.
class CProbedEngine final : public CBridgeEngine {
  public:
    bool answering = true;
    bool Connect() override { return true; }
    bool IsConnected() const override { return answering; }
    int GetLinkCount() const override { return 1; }
    short PassMessage(long, const CString&, CString&, double&) override { return 0; }
    bool GetGroupInfo(CRequestArray&) override { return answering; }
    void Disconnect() override {}
    bool IsEngineGone() const override { return false; }
};

class DataThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Initialize();
        shared.options = &options;
        thread = std::make_unique<CRTDDataThread>(shared, GetCurrentThreadId());
        thread->SetEngine(std::make_unique<CNoEngine>());
        thread->CreateStore(false);
    }
    int ChecksAfter(int ticks) {
        const int before = thread->CheckCount();
        for (int i = 0; i < ticks; ++i) thread->OnTick();
        return thread->CheckCount() - before;
    }
    CGlobalOptionsLite options;
    CBridgeSharedState shared;
    std::unique_ptr<CRTDDataThread> thread;
};

TEST_F(DataThreadTest, UpdateFrequencyPacesTheChecks) {
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 0);
    EXPECT_EQ(ChecksAfter(8), 8) << "frequency 0: every tick";
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 1);
    ChecksAfter(4);  // the pacing count starts over after a check
    EXPECT_EQ(ChecksAfter(8), 2) << "frequency 1: every fourth tick (2 s)";
}

// A worker with new values wakes the thread: the check runs at once, unless Excel's update
// frequency paces the checks (then only the ticks check).
TEST_F(DataThreadTest, WakeChecksAtOnceUnlessTheUpdateFrequencyPaces) {
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 0);
    int before = thread->CheckCount();
    thread->OnWake();
    EXPECT_EQ(thread->CheckCount(), before + 1);
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 1);
    before = thread->CheckCount();
    thread->OnWake();
    EXPECT_EQ(thread->CheckCount(), before);
}

TEST_F(DataThreadTest, ResetRequestMakesTheNextRefreshDeliverEverything) {
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 0);
    CRTDTopicStore* store = thread->Store();
    EXPECT_FALSE(thread->HasWork()) << "nothing waits";
    store->SetRefreshState(1);
    EXPECT_TRUE(thread->HasWork()) << "a restart is announced at once";
    EXPECT_EQ(store->RefreshState().load(), 2);
    // Each worker's next pass moves its own state on (no worker threads run here).
    for (int i = 0; i < 4; ++i) store->ChangeSet(i)->RefreshState().store(2);
    EXPECT_TRUE(thread->HasWork());
    int count = 0;
    SAFEARRAY* array = nullptr;
    store->CollectChanges(&count, &array);
    EXPECT_EQ(array, nullptr) << "no topic: nothing to deliver";
    EXPECT_EQ(store->RefreshState().load(), 0);
}

// The engine stops answering the probe (the counter request): the next check has work whatever
// the workers hold, and the refresh gives every data topic the not-running text; answering
// again, every topic is asked for again.
TEST_F(DataThreadTest, AnEngineThatStopsAnsweringTurnsEveryTopicToNotRunning) {
    options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 0);
    auto engine = std::make_unique<CProbedEngine>();
    CProbedEngine* probed = engine.get();
    thread->SetEngine(std::move(engine));
    CRTDTopicStore* store = thread->Store();
    for (int topic : {7, 8})
        jov::rtdtest::ConnectTopic(*store, topic, {L"100", topic == 7 ? L"AAPL" : L"MSFT", L"EODHD"}, true);
    EXPECT_FALSE(thread->HasWork()) << "the engine answers: nothing waits";
    EXPECT_EQ(shared.engineProbe.load(), 1);
    probed->answering = false;
    EXPECT_TRUE(thread->HasWork()) << "the silence is delivered at once";
    EXPECT_EQ(shared.engineProbe.load(), 0);
    const auto delivered = jov::rtdtest::CollectChanges(*store);
    ASSERT_EQ(delivered.size(), 2u);
    for (const auto& column : delivered) EXPECT_EQ(column.text, std::wstring(kEngineNotRunningText));
    EXPECT_FALSE(thread->HasWork()) << "told once";
    probed->answering = true;
    EXPECT_TRUE(thread->HasWork()) << "answering again, every topic is asked again";
    EXPECT_EQ(shared.engineProbe.load(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->ChangeSet(i)->RefreshState().load(), 1);
}

}  // namespace
