// The statistics window's once-a-second refresh with values that did not change, beside the
// bare reads it cannot do without: one copy of the client's counter block from the GUI thread
// and the 70 numbers it gives. The refresh adds only the comparison of each number with the
// shown one (no item repaints); it should stay within three times the reads.

#include <array>

#include <benchmark/benchmark.h>

#include "engine/gui/gui_thread.h"
#include "engine/gui/localviews/floating_statistics.h"
#include "engine/gui/localviews/statistics_items.h"

namespace {

CGuiThread& ThreadWithBlock() {
    static CGuiThread* thread = [] {
        auto* made = new CGuiThread;
        std::array<int, CFrameDisplayBlock::kValueCount> values{};
        for (int n = 0; n < CFrameDisplayBlock::kValueCount; ++n)
            values[static_cast<size_t>(n)] = 1000 + 7 * n;
        made->SetDisplaySettings(values, 3);
        return made;
    }();
    return *thread;
}

void BM_StatisticsRefreshUnchanged(benchmark::State& state) {
    CGuiThread& thread = ThreadWithBlock();
    CFloatingStatistics window([&thread] { return thread.GetDisplaySettings(); });
    window.BuildPropertyList();
    window.UpdateValues();
    const long repaints = window.GetListView().GetRepaintCount();
    for (auto _ : state) window.UpdateValues();
    if (window.GetListView().GetRepaintCount() != repaints)
        state.SkipWithError("an unchanged value repainted an item");
}
BENCHMARK(BM_StatisticsRefreshUnchanged);

void BM_StatisticsBlockReads(benchmark::State& state) {
    CGuiThread& thread = ThreadWithBlock();
    for (auto _ : state) {
        const CFrameDisplayBlock block = thread.GetDisplaySettings();
        for (const StatisticsItem& item : kStatisticsItems) {
            if (item.shows == StatisticsItem::Shows::Text) continue;
            benchmark::DoNotOptimize(StatisticsItemValue(item, block));
        }
    }
}
BENCHMARK(BM_StatisticsBlockReads);

}  // namespace
