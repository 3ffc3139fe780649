// The engine's "history ready" event reaches a worker through its own engine client and starts
// its pass at once; the day worker, which polls quotes, and other events wake nothing.

#include <gtest/gtest.h>

#include "common/client/engine_ids.h"
#include "common/settings/global_options_lite.h"
#include "rtd-bridge/bridge_worker.h"
#include "rtd-bridge/tests/no_engine.h"

namespace {

template <class Slots>
class CCountedWakes final : public Slots {
  public:
    using Slots::Slots;
    void Wake() override { ++wakes; }
    int wakes = 0;
};

class HistoryReadyWakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Initialize();
        shared.options = &options;
        SetBridgeEngineFactory([this] {
            auto engine = std::make_unique<CNoEngine>();
            made = engine.get();
            return engine;
        });
    }
    void TearDown() override { SetBridgeEngineFactory(nullptr); }

    // Wakes of the worker after the engine sent each event.
    template <class Slots>
    int WakesAfter(std::initializer_list<std::pair<short, const wchar_t*>> events) {
        CCountedWakes<Slots> slots(&options);
        CBridgeWorker worker(slots, shared);
        worker.EnsureEngine();
        EXPECT_NE(made, nullptr);
        for (const auto& [code, text] : events) made->OnEngineEvent(code, text);
        return slots.wakes;
    }

    CGlobalOptionsLite options;
    CBridgeSharedState shared;
    CBridgeEngine* made = nullptr;
};

TEST_F(HistoryReadyWakeTest, HistoryWorkersWakeOnHistoryReadyOnly) {
    EXPECT_EQ(WakesAfter<CRTDDataThreadHistoric>({{kHistoryReadyEventCode, kHistoryReadyEvent}}), 1);
    EXPECT_EQ(WakesAfter<CRTDDataThreadHistoricIntraDay>({{kHistoryReadyEventCode, kHistoryReadyEvent},
                                                          {kHistoryReadyEventCode, kHistoryReadyEvent}}),
              2);
    EXPECT_EQ(
        WakesAfter<CRTDDataThreadHistoric>({{kEngineExitEventCode, kEngineExitEvent}, {0, L"NotBridged"}}),
        0);
    EXPECT_EQ(WakesAfter<CRTDDataThreadDay>({{kHistoryReadyEventCode, kHistoryReadyEvent}}), 0)
        << "quotes are polled";
}

}  // namespace
