// What a property list's refresh costs when nothing changed: every item's text read again and
// compared with the shown one (no item repainted), against only reading the same values' texts.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/property_list_view.h"

namespace {

constexpr int kItems = 70;

// Five groups of fourteen number items, as a window of counters holds them.
struct CounterList {
    CounterList() {
        for (int group = 0; group < 5; ++group) {
            auto heading = std::make_unique<jov::ui::CBCGPProp>(CString(L"Group"));
            for (int item = 0; item < kItems / 5; ++item) {
                auto counter = std::make_unique<jov::ui::CBCGPProp>(
                    L"Counter", jov::ui::PropValue(std::int32_t{1000 * group + item}), L"");
                items.push_back(counter.get());
                heading->AddSubItem(std::move(counter));
            }
            list.AddProperty(std::move(heading));
        }
        view.Attach(list);
    }
    jov::ui::CBCGPPropList list;
    std::vector<jov::ui::CBCGPProp*> items;
    jov::ui::PropertyListView view;
};

void BM_RefreshUnchangedValues(benchmark::State& state) {
    CounterList counters;
    for (auto _ : state) benchmark::DoNotOptimize(counters.view.RefreshValues());
    if (counters.view.GetRepaintCount() != 0) state.SkipWithError("an unchanged item was repainted");
}
BENCHMARK(BM_RefreshUnchangedValues);

void BM_ReadTheSameValues(benchmark::State& state) {
    CounterList counters;
    for (auto _ : state)
        for (jov::ui::CBCGPProp* item : counters.items) {
            CString text = item->FormatProperty();
            benchmark::DoNotOptimize(text);
        }
}
BENCHMARK(BM_ReadTheSameValues);

}  // namespace
