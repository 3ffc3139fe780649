// Costs on the hot paths of every worker: appending a status line, reading a provider's JSON
// record, reading a number text.

#include <benchmark/benchmark.h>

#include "common/helpers/number_text.h"
#include "engine/core/json_document.h"
#include "engine/core/status_item.h"

namespace {

void BM_AddStatusLine(benchmark::State& state) {
    CStatusItem log;
    int i = 0;
    CString text;
    for (auto _ : state) {
        text.Format(L"Y AAPL %d quotes received", i++);
        log.AddLine(text, true);
    }
}
BENCHMARK(BM_AddStatusLine);

constexpr const char* kQuote =
    R"({"symbol":"AAPL","price":"189.25","change":-1.5,"volume":51234567,"name":"Apple Inc.",)"
    R"("exchange":"NASDAQ","timestamp":1710509400,"open":190.1,"high":191.0,"low":188.7})";

void BM_ReadJsonRecord(benchmark::State& state) {
    for (auto _ : state) {
        CJsonDocument doc;
        doc.Parse(kQuote);
        CJsonItem& item = *doc.GetRoot();
        double price = 0, volume = 0;
        CString name;
        bool isNull = false;
        while (item.hasCurrent) {
            if (item.IsNamed(L"price"))
                price = item.GetDouble(isNull);
            else if (item.IsNamed(L"volume"))
                volume = item.GetDouble(isNull);
            else if (item.IsNamed(L"name"))
                name = item.GetString(isNull);
            item.Next();
        }
        benchmark::DoNotOptimize(price + volume);
        benchmark::DoNotOptimize(name.GetLength());
    }
}
BENCHMARK(BM_ReadJsonRecord);

void BM_ParseNumber(benchmark::State& state) {
    const CString texts[] = {L"1,234,567.25", L"(1,000)", L"$12.50", L"42"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumber(texts[i]));
        i = (i + 1) % std::size(texts);
    }
}
BENCHMARK(BM_ParseNumber);

}  // namespace
