// Reading a price-history answer: a year of minute candles as TD Ameritrade sends them.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/providers/tda/tda_historic_simple.h"

namespace {

std::string MinuteCandles(int count) {
    std::string json = R"({"candles":[)";
    const long long start = 1709251200000LL;
    for (int i = 0; i < count; ++i) {
        if (i) json += ",";
        json += R"({"open":101.25,"high":101.5,"low":100.75,"close":101.0,"volume":12345,"datetime":)" +
                std::to_string(start + 60000LL * i) + "}";
    }
    return json + R"(],"symbol":"IBM","empty":false})";
}

void BM_ReadMinuteCandles(benchmark::State& state) {
    const std::string json = MinuteCandles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTDAHistoricSimple client;
        client.barSet = std::make_unique<CHistoricBarSet>();
        client.barSet->Kind = 4;
        client.ReadCandles(json);
        benchmark::DoNotOptimize(client.barSet->BarCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadMinuteCandles)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
