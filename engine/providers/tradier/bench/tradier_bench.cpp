// The Tradier quote poll's answer at its largest: 1000 quote objects (one poll's batch) parsed
// and read into quote records, each with its derived exchange times and mid.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/providers/tradier/tradier_records.h"

namespace {

std::string QuoteAnswer(int count) {
    std::string text = R"({"quotes":{"quote":[)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text +=
            R"({"symbol":"S)" + std::to_string(i) +
            R"(","description":"Company","exch":"Q","type":"stock","last":190.5,"change":1.5,"volume":1000,)"
            R"("open":189,"high":191,"low":188,"close":null,"bid":190.4,"ask":190.6,"change_percentage":0.8,)"
            R"("average_volume":50000,"last_volume":100,"trade_date":1700000000000,"prevclose":189,)"
            R"("week_52_high":199,"week_52_low":120,"bidsize":3,"bidexch":"Q","bid_date":1700000000000,)"
            R"("asksize":4,"askexch":"P","ask_date":1700000000000,"root_symbols":"S"})";
    }
    return text + "]}}";
}

void BM_ReadQuoteAnswer(benchmark::State& state) {
    const std::string answer = QuoteAnswer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CJsonDocument document;
        document.Parse(answer.c_str());
        std::unique_ptr<CJsonItem> body = document.GetRoot()->GetChild();
        std::unique_ptr<CJsonItem> list = body->GetChild();
        double sum = 0;
        for (; list->hasCurrent; list->Next()) {
            std::unique_ptr<CJsonItem> element = list->GetChild();
            const CRawQuoteTradier quote(*element);
            sum += quote.mid + quote.tradeTime;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadQuoteAnswer)->Arg(1000);

}  // namespace
