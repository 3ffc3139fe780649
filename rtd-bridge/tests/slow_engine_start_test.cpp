// An engine that the bridge found but that has not answered yet, as one still starting on a loaded
// machine: in-process, without threads of their own, the data thread and the live-quote worker
// leave the topics waiting for it, until it has been silent as long as an engine that stops
// answering later; then every topic says that no engine runs, and an answer ends that.

#include <gtest/gtest.h>

#include <memory>

#include "common/client/engine_ids.h"
#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"
#include "platform/win/tick_count.h"
#include "rtd-bridge/bridge_worker_thread.h"
#include "rtd-bridge/rtd_data_thread.h"
#include "rtd-bridge/tests/no_engine.h"

namespace {

// Every sign-on times out: the engine runs but has answered nothing since `since` — until it
// answers, from then on.
class CSlowStartEngine final : public CBridgeEngine {
  public:
    bool answering = false;
    unsigned long long since = 0;
    bool Connect() override { return answering; }
    bool IsConnected() const override { return answering; }
    int GetLinkCount() const override { return answering ? 1 : 0; }
    unsigned long long UnansweredSinceTick() const override { return answering ? 0 : since; }
    short PassMessage(long, const CString&, CString&, double&) override { return 0; }
    bool GetGroupInfo(CRequestArray&) override { return answering; }
    void Disconnect() override {}
    bool IsEngineGone() const override { return false; }
};

class SlowEngineStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Initialize();
        options.SetLongValue(jov::options::ids::kXlUpdateFrequency, 0);
        shared.options = &options;
        shared.engineStarted.store(true);
        SetBridgeEngineFactory([this] {
            auto made = std::make_unique<CSlowStartEngine>();
            workerEngine = made.get();
            return made;
        });
        thread = std::make_unique<CRTDDataThread>(shared, GetCurrentThreadId());
        auto probe = std::make_unique<CSlowStartEngine>();
        probeEngine = probe.get();
        thread->SetEngine(std::move(probe));
        thread->CreateStore(false);
        store = thread->Store();
        worker = &dynamic_cast<CBridgeWorkerSlots<CRTDDataThreadDay>&>(*store->Day()).Worker();
        worker->EnsureEngine();
    }
    void TearDown() override {
        thread.reset();
        SetBridgeEngineFactory(nullptr);
    }
    // Both engine clients found the engine silent for this long.
    void SilentFor(unsigned long long milliseconds) {
        probeEngine->since = workerEngine->since = GetTickCount64() - milliseconds;
    }
    // A live price as a cell asks it: it waits for the engine's answer.
    void ConnectPrice(int topicId) {
        const jov::rtdtest::Delivered answered =
            jov::rtdtest::ConnectTopic(*store, topicId, {L"100", L"AAPL", L"EODHD"});
        EXPECT_FALSE(answered.isText)
            << "answered at once: " << std::string(answered.text.begin(), answered.text.end());
    }
    std::vector<jov::rtdtest::Delivered> Refresh() { return jov::rtdtest::CollectChanges(*store); }

    CGlobalOptionsLite options;
    CBridgeSharedState shared;
    std::unique_ptr<CRTDDataThread> thread;
    CRTDTopicStore* store = nullptr;
    CBridgeWorker* worker = nullptr;
    CSlowStartEngine* probeEngine = nullptr;
    CSlowStartEngine* workerEngine = nullptr;
};

TEST_F(SlowEngineStartTest, TopicsWaitForAnEngineThatHasNotAnsweredYetUntilItsSilenceIsTooLong) {
    ConnectPrice(1);
    SilentFor(1000);
    worker->Tick();
    thread->OnTick();
    EXPECT_TRUE(shared.EngineMayStillAnswer());
    EXPECT_EQ(shared.engineProbe.load(), -1) << "not yet told either way";
    EXPECT_FALSE(store->IsEngineSilent());
    EXPECT_TRUE(Refresh().empty()) << "the topic still waits: neither zeros nor the not-running text";

    // Silent as long as an engine that stops answering: every topic says so.
    shared.NoteEngineAnswered();
    SilentFor(CBridgeSharedState::kEngineSilenceMs + 500);
    thread->OnTick();
    EXPECT_FALSE(shared.EngineMayStillAnswer());
    EXPECT_EQ(shared.engineProbe.load(), 0);
    EXPECT_TRUE(store->IsEngineSilent());
    auto delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, std::wstring(kEngineNotRunningText));
    worker->Tick();
    delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u) << "the worker's unanswered request says the same";
    EXPECT_EQ(delivered[0].text, std::wstring(kEngineNotRunningText));

    // It answers at last: the probe says so, and every topic is asked again.
    probeEngine->answering = workerEngine->answering = true;
    thread->OnTick();
    EXPECT_EQ(shared.engineProbe.load(), 1);
    EXPECT_FALSE(store->IsEngineSilent());
    EXPECT_FALSE(shared.EngineSilentTooLong()) << "an answer ends the silence";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->ChangeSet(i)->RefreshState().load(), 1);
}

// A sign-on that found no engine at all (none registered, none could start) notes no silence:
// the topics say at once that no engine runs, as before.
TEST_F(SlowEngineStartTest, AnEngineNeverFoundIsNoEngineThatMayStillAnswer) {
    ConnectPrice(1);
    worker->Tick();
    thread->OnTick();
    EXPECT_FALSE(shared.EngineMayStillAnswer());
    const auto delivered = Refresh();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, std::wstring(kEngineNotRunningText));
}

}  // namespace
