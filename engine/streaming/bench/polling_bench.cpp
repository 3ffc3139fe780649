// Speed of the polling path's own work: reading a real-time answer's lines and building the
// batches of 1,500 records of an FMP cycle.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"

static void BM_EODHDRealTimeRow(benchmark::State& state) {
    const CString line(L"AAPL.US,1700000000,0,189.5,191.25,188.75,190.1,51234567,189,1.1,0.582");
    for (auto _ : state) {
        CEODHDRealTimeRow row(line);
        benchmark::DoNotOptimize(row.close);
    }
}
BENCHMARK(BM_EODHDRealTimeRow);

static void BM_QuoteBatchesOf1500(benchmark::State& state) {
    std::vector<std::unique_ptr<CQuote2>> records;
    std::vector<CQuote2*> quotes;
    for (int i = 0; i < state.range(0); ++i) {
        records.push_back(std::make_unique<CQuote2>(nullptr, 18));
        CString symbol;
        symbol.Format(L"S%05d&X", i);
        records.back()->SetSymbol(symbol);
        quotes.push_back(records.back().get());
    }
    for (auto _ : state) {
        size_t next = 0;
        int batches = 0;
        while (NextQuoteBatch(quotes, next, 1500, false).count > 0) ++batches;
        benchmark::DoNotOptimize(batches);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QuoteBatchesOf1500)->Arg(1500)->Arg(15000);
