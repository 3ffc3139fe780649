// A quote notice of the day view whose record did not change, beside the bare reads it cannot do
// without: the 208 values of the record read under its set's lock into a flat array. The notice
// adds the look-up that proves the record is still the set's, the comparison of each number with
// the one shown and the copy of each text (no item repaints).
//
// The options use a registry of their own: $JOV_HOME points at a fresh temporary folder so that
// the user's settings are neither read nor written.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/gui/localviews/day_view_items.h"
#include "engine/gui/localviews/floating_day_view.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kTiingo = 5;

// The options, the document and its day-quote thread with one TIINGO record whose every field
// of the view holds a value.
struct QuoteWorld {
    QuoteWorld() {
        options.Initialize();
        options.BuildSourceLists();
        options.SetGlobalDoc(&doc);
        SetGlobalOptions(&options);
        InstallQuoteSettings(options);
        doc.m_pDayQuote = &quotes;
        set = quotes.GetOrCreateQuoteSet(kTiingo);
        CSingleLock guard(&set->GetLock(), TRUE);
        set->AddSymbol(L"MSFT", nullptr);
        record = set->Find(L"MSFT");
        bool changed = false;
        for (const DayViewGroup& group : kDayViewGroups)
            for (const int id : group.fieldIds) {
                record->SetValue(id, id * 1.5, changed);
                if (record->HasTextField(id)) record->SetText(id, L"Text of the field", changed);
            }
    }
    CGlobalOptions options;
    CGlobalDoc doc;
    CDayQuoteThread quotes;
    CDayQuote* set = nullptr;
    CQuote2* record = nullptr;
};

QuoteWorld& World() {
    static QuoteWorld* world = new QuoteWorld;
    return *world;
}

void BM_DayViewNoticeUnchanged(benchmark::State& state) {
    QuoteWorld& world = World();
    CFloatingDayView view;
    view.BuildPropertyTree();
    view.SetSourceAndSymbol(L"MSFT", L"TIINGO");
    view.ShowQuote(world.record);
    const long repaints = view.GetListView().GetRepaintCount();
    for (auto _ : state) view.ShowQuote(world.record);
    if (view.GetListView().GetRepaintCount() != repaints)
        state.SkipWithError("an unchanged value repainted an item");
    world.doc.UnsubscribeQuote(L"TIINGO", L"MSFT", nullptr);
}
BENCHMARK(BM_DayViewNoticeUnchanged);

void BM_DayViewBareReads(benchmark::State& state) {
    QuoteWorld& world = World();
    std::vector<double> numbers(kDayViewItemCount);
    std::vector<CString> texts(kDayViewItemCount);
    for (auto _ : state) {
        CSingleLock guard(&world.set->GetLock(), TRUE);
        std::size_t n = 0;
        for (const DayViewGroup& group : kDayViewGroups)
            for (const int id : group.fieldIds) {
                if (world.record->HasTextField(id))
                    texts[n] = world.record->GetText(id);
                else
                    numbers[n] = world.record->GetValue(id);
                ++n;
            }
        benchmark::DoNotOptimize(numbers.data());
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_DayViewBareReads);

}  // namespace

int main(int argc, char** argv) {
    const auto home =
        std::filesystem::temp_directory_path() /
        ("jov-day-view-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(home);
    setenv("JOV_HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
