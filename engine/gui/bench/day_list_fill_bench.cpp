// Filling the day list from a quote set of 5,000 records (231 cells a row) beside the bare reads
// it cannot do without: the same values taken with GetValueSlot and GetText into one flat
// array, under the set's lock. The fill adds only the grid's bookkeeping; it should stay within
// three times the reads.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/fx.h"
#include "engine/gui/localviews/grid_day_list.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kRecords = 5000;
constexpr int kEodhd = 16;

// A set whose records the bench writes itself: no streaming thread.
class QuietQuoteSet : public CDayQuote {
  public:
    QuietQuoteSet(int sourceId, CDayQuoteThread* owner, HWND window)
        : CDayQuote(sourceId, owner, window, NoStream{}) {}
};

CString SymbolOf(int i) { return CString(L"S") + CString(std::to_wstring(100000 + i)); }

struct Fixture {
    Fixture() : app(L"JOVEng1") {
        // The options read and write the registry of a home of their own.
        if (!std::getenv("JOV_HOME")) {
            const std::filesystem::path home =
                std::filesystem::temp_directory_path() / ("jov_day_list_bench_" + std::to_string(::getpid()));
            std::filesystem::create_directories(home);
            ::setenv("JOV_HOME", home.c_str(), 1);
        }
        options.Initialize();
        options.BuildSourceLists();
        SetGlobalOptions(&options);
        SetQuoteSettings(&quoteSettings);
        RegisterQuoteSetClass(kEodhd, [](int id, CDayQuoteThread* owner, HWND window) -> CDayQuote* {
            return new QuietQuoteSet(id, owner, window);
        });
        set = thread.GetOrCreateQuoteSet(kEodhd);
        grid = std::make_unique<CGridDayList>(
            options.GetFieldCatalog(), [this](int id) { return thread.FindQuoteSet(id); },
            CGridDayList::Openers{});
        grid->m_strSourceName = L"EODHD";
        CSingleLock guard(&set->GetLock(), TRUE);
        for (int i = 0; i < kRecords; ++i) {
            set->AddSymbol(SymbolOf(i), nullptr);
            CQuote2* record = set->Find(SymbolOf(i));
            bool changed = false;
            for (int column = 0; column < grid->GetLayout().GetColumnCount(); ++column) {
                const int id = grid->GetLayout().GetColumn(column)->m_nId;
                record->SetValue(id, 10.5 + i + column, changed);
                if (record->HasTextField(id)) record->SetText(id, L"text " + SymbolOf(i), changed);
            }
        }
    }
    ~Fixture() {
        RegisterQuoteSetClass(kEodhd, nullptr);
        SetQuoteSettings(nullptr);
        SetGlobalOptions(nullptr);
    }

    CWinApp app;
    CGlobalOptions options;
    COptionsQuoteSettings quoteSettings{options};
    CDayQuoteThread thread;
    CDayQuote* set = nullptr;
    std::unique_ptr<CGridDayList> grid;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_DayListFill(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) fixture.grid->FillFromQuoteSet(fixture.options.GetRealtimeSourceList());
    if (fixture.grid->GetVirtualRowCount() != kRecords) state.SkipWithError("the fill lost records");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DayListFill)->Unit(benchmark::kMillisecond);

void BM_QuoteSetReadIntoFlatArray(benchmark::State& state) {
    Fixture& fixture = Shared();
    const CGridColumnLayout& layout = fixture.grid->GetLayout();
    std::vector<int> ids;
    std::vector<bool> texts;
    for (int column = 0; column < layout.GetColumnCount(); ++column) {
        const CGridColumnInfo& info = *layout.GetColumn(column);
        ids.push_back(info.m_nId);
        texts.push_back(!info.m_pFx || info.m_pFx->valueKind == 0);
    }
    std::vector<GridCellValue> values;
    for (auto _ : state) {
        values.clear();
        CSingleLock guard(&fixture.set->GetLock(), TRUE);
        const std::vector<CQuote2*>& records = fixture.set->GetOrderedRecords();
        values.reserve(records.size() * ids.size());
        for (CQuote2* record : records)
            for (std::size_t column = 0; column < ids.size(); ++column) {
                if (!texts[column]) {
                    const double* slot = record->GetValueSlot(ids[column]);
                    values.emplace_back(slot ? *slot : 0.0);
                } else if (ids[column] == CGridDayList::kSymbolFieldId) {
                    values.emplace_back(record->GetSymbol());
                } else {
                    values.emplace_back(record->GetText(ids[column]));
                }
            }
        benchmark::DoNotOptimize(values.data());
    }
    if (values.size() != static_cast<std::size_t>(kRecords) * ids.size())
        state.SkipWithError("records missing");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_QuoteSetReadIntoFlatArray)->Unit(benchmark::kMillisecond);

}  // namespace
