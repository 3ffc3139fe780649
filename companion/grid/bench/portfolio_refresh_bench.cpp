// What a data pass costs a portfolio tab on the desktop: a 200-row tab whose every quote moved
// since the last pass, refreshed by one tab pass alone, against the same pass followed by what the
// user-interface thread does when told the pass is done (the active grid invalidated) until the
// toolkit has repainted the grid's cells, in a floating frame on a virtual display of the
// benchmark's own, with the toolkit on the benchmark's thread.
//
// Between two iterations, outside the timing, the thread sleeps longer than a display frame: the
// toolkit paints at most once a frame, and the program's passes come a second apart, so every
// repaint timed starts from an idle toolkit as it does in the program. The counter "ratio" of the
// second benchmark is its time per pass over the first one's (run first, in the same process);
// "ratio_same_iterations" is its time over the time its own passes took.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "common/client/request_array.h"
#include "companion/core/files/data_element.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_data_thread.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/grid/portfolio_grid.h"
#include "companion/grid/portfolio_grid_owner.h"
#include "platform/ui/floating_frame.h"
#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "tests/support/desktop/grid_paints.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

namespace rows = jov::companion::rows;

constexpr int kRows = 200;
constexpr DWORD kKeyBase = 100000;
constexpr int kIterations = 150;
constexpr auto kGapBetweenPasses = std::chrono::milliseconds(25);
// Where the tab's frame lies on the virtual display (1024 x 768): left, top, right, bottom.
constexpr int kFrameRect[4] = {10, 10, 1010, 750};

// The engine as the pass's rows see it: its real-time counter moves with every pass, and every
// field a row asks for answers a number of that pass and that symbol, so every row's quote has
// new values each pass. The historical counter stays: the range is asked once.
class MovingQuotes : public CRowDataThread {
  public:
    double GetRealtimeUpdateCounter(int /*sourceId*/) const override { return pass_; }
    double GetHistoricUpdateCounter(int /*sourceId*/) const override { return 1; }
    bool GetGroupInfo(CRequestArray& request) override {
        const CString symbol = request.GetSymbol();
        double base = 10;
        for (int i = 0; i < symbol.GetLength(); ++i) base += symbol.GetAt(i) % 7;
        for (LONG row = 1; row <= request.GetRowCount(); ++row)
            request.SetAnswerNumber(row, base + row + 0.01 * pass_);
        return true;
    }
    void NextPass() { ++pass_; }

  private:
    int pass_ = 0;
};

// The tab view as far as one grid needs it: the record map, and nothing kept of the rest.
class BenchTabView : public CPortfolioGridOwner {
  public:
    CCompGridData* GetGridData(DWORD /*keyBase*/) override { return &gridData; }
    void SetModified() override {}
    const pugi::xml_document* GetRowClipboard() const override { return nullptr; }
    void SetRowClipboard(std::unique_ptr<pugi::xml_document> /*clipboard*/) override {}
    void ShowRecordInFieldsPane(CCompData* /*record*/) override {}
    std::atomic<bool>* GetPassPendingFlag() override { return nullptr; }
    void PostDataThreadWake() override {}
    void OnGridLayoutChanged(CBCGGridPFolio& /*grid*/) override {}

    CCompGridData gridData{kKeyBase};
};

// A tab of 200 positions (bought over many days at several prices, a fifth of them sold), read
// into its grid as a portfolio file's rows are, and valued once.
struct PortfolioTab {
    PortfolioTab() {
        options.Initialize();
        options.BuildSourceLists();
        grid.SetupGrid();
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("Grid");
        for (int i = 0; i < kRows; ++i) {
            CCompData record(options);
            CString symbol;
            symbol.Format(L"S%03d", i);
            CCompData::Fill fill(record);
            record.SetSymbol(symbol);
            record.SetFieldNumber(rows::kPurchaseDate, 44000.0 + i);
            record.SetFieldNumber(rows::kPurchasePrice, 10.0 + i % 37);
            record.SetFieldNumber(rows::kQuantity, 10.0 * (1 + i % 9));
            if (i % 5 == 4) {
                record.SetFieldNumber(rows::kSellDate, 45000.0 + i);
                record.SetFieldNumber(rows::kSellPrice, 20.0 + i % 11);
            }
            WriteDataElement(record, element);
        }
        grid.ReadGridElement(element);
        Pass();
    }
    void Pass() {
        quotes.NextPass();
        view.gridData.RunPass(&quotes, nullptr);
    }

    CGlobalOptionsCompanion options;
    BenchTabView view;
    CBCGGridPFolio grid{options, view, kKeyBase};
    MovingQuotes quotes;
};

jov::test::VirtualDesktop desktop;

// The toolkit starts once per process, on this (the benchmarks') thread, on a display of its own.
bool ToolkitOnThisThread() {
    static const bool started = [] {
        if (!desktop.Start(false)) return false;
        const jov::ui::ToolkitStart start = jov::ui::StartToolkit();
        if (start != jov::ui::ToolkitStart::Started) {
            std::fprintf(stderr, "The toolkit did not start: %ls\n", jov::ui::DescribeToolkitStart(start));
            return false;
        }
        std::atexit(jov::ui::StopToolkit);
        return true;
    }();
    return started;
}

using jov::test::RunLoopUntilPainted;

void SettleToolkit(jov::ui::GridView& view) { jov::test::SettleGridPaints(view); }

// The timed parts of a benchmark's iterations, summed by the benchmark itself (its pauses between
// iterations take time of their own that the library's clock may not leave out exactly).
class TimedParts {
  public:
    void Start() { start_ = Clock::now(); }
    void Stop() { total_ += Clock::now() - start_; }
    double MeanMicroseconds(const benchmark::State& state) const {
        return std::chrono::duration<double, std::micro>(total_).count() /
               static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    }

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    Clock::duration total_{};
};

double gPassAloneMicroseconds = 0;

void BM_TabPassAlone(benchmark::State& state) {
    PortfolioTab tab;
    TimedParts timed;
    for (auto _ : state) {
        timed.Start();
        tab.Pass();
        timed.Stop();
        state.PauseTiming();
        std::this_thread::sleep_for(kGapBetweenPasses);
        state.ResumeTiming();
    }
    std::lock_guard lock(tab.view.gridData.GetRowLock());
    if (tab.view.gridData.GetRowCount() != kRows) state.SkipWithError("the tab lost rows");
    gPassAloneMicroseconds = timed.MeanMicroseconds(state);
    state.counters["us_per_pass"] = gPassAloneMicroseconds;
}
BENCHMARK(BM_TabPassAlone)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TabPassUntilRepainted(benchmark::State& state) {
    if (!ToolkitOnThisThread()) {
        state.SkipWithError("no display for the toolkit (Xvfb)");
        return;
    }
    PortfolioTab tab;
    jov::ui::FloatingFrame frame;
    frame.Create(L"Portfolio", RECT{kFrameRect[0], kFrameRect[1], kFrameRect[2], kFrameRect[3]}, {});
    if (!tab.grid.CreateView(frame.GetBody())) {
        state.SkipWithError("the grid's window was not made");
        return;
    }
    frame.LayOutBody();
    jov::ui::GridView& view = tab.grid.GetView();
    SettleToolkit(view);
    if (view.GetCellPaintCount() == 0) {
        state.SkipWithError("the grid was never painted");
        return;
    }
    int missed = 0;
    TimedParts timed, passes;
    for (auto _ : state) {
        const int before = view.GetCellPaintCount();
        timed.Start();
        passes.Start();
        tab.Pass();
        passes.Stop();
        // What the tab view does with the pass-done message for its active grid.
        tab.grid.Invalidate();
        if (!RunLoopUntilPainted(view, before)) ++missed;
        timed.Stop();
        state.PauseTiming();
        SettleToolkit(view);
        std::this_thread::sleep_for(kGapBetweenPasses);
        state.ResumeTiming();
    }
    if (missed) state.SkipWithError("a pass was not repainted");
    // The cells repainted after the last pass show what a repaint of every cell shows.
    const std::vector<std::uint32_t> repainted = desktop.ScreenPixels(kFrameRect);
    view.RefreshRows();
    SettleToolkit(view);
    if (repainted.empty() || repainted != desktop.ScreenPixels(kFrameRect))
        state.SkipWithError("the repainted cells show otherwise than a repaint of every cell");
    const double mean = timed.MeanMicroseconds(state);
    state.counters["us_per_pass"] = mean;
    if (gPassAloneMicroseconds > 0) state.counters["ratio"] = mean / gPassAloneMicroseconds;
    // The same against the passes of these iterations, which a machine whose load changes between
    // the two benchmarks leaves comparable.
    const double passPart = passes.MeanMicroseconds(state);
    state.counters["us_pass_part"] = passPart;
    if (passPart > 0) state.counters["ratio_same_iterations"] = mean / passPart;
    tab.grid.GetView().Destroy();
    frame.Destroy();
}
BENCHMARK(BM_TabPassUntilRepainted)->Iterations(kIterations)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
