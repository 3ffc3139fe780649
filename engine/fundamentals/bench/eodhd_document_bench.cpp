// What building the fundamentals document costs beside parsing its JSON text: a stock answer of
// about 1 MB (the recorded company sections with 25 years of quarterly and yearly statements,
// 400 institutional holders and 1,000 insider transactions), parsed alone, and parsed and built
// into the document. The build should stay within the parse's cost again.
// Run: build/bench/engine_providers_eodhd_document_bench

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "engine/fundamentals/eodhd_fundamentals_document.h"

namespace {

constexpr int kQuarters = 100;
constexpr int kInsiders = 1000;
constexpr int kHolders = 400;

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One statement entry of the period with every field the entry reads, numbers sent as texts as
// EODHD does.
std::string Statement(int period, std::span<const CEODHDKey> keys) {
    const std::string date = std::to_string(1990 + period / 4) + "-" + (period % 4 < 3 ? "0" : "") +
                             std::to_string(3 + 3 * (period % 4)) + "-30";
    std::string entry = "\"" + date + "\": {";
    for (size_t f = 0; f < keys.size(); ++f) {
        const std::string name = CString(keys[f].name).ToUtf8();
        const std::string value =
            keys[f].kind == CEODHDValue::kText ? date : std::to_string(1000000.0 * (period + 1) + f);
        entry += (f ? ", \"" : "\"") + name + "\": \"" + value + "\"";
    }
    return entry + "}";
}

std::string StatementLists(int periods, std::span<const CEODHDKey> keys) {
    std::string text = "{\"currency_symbol\": \"USD\", \"quarterly\": {";
    for (int p = 0; p < periods; ++p) text += (p ? ", " : "") + Statement(p, keys);
    text += "}, \"yearly\": {";
    for (int p = 0; p < periods / 4; ++p) text += (p ? ", " : "") + Statement(p * 4, keys);
    return text + "}}";
}

// The recorded stock answer with the large sections added before its closing brace.
const std::string& LargeAnswer() {
    static const std::string text = [] {
        std::string answer = ReadFixture("fundamentals_stock.json");
        answer.erase(answer.find_last_of('}'));
        answer += ", \"Financials\": {\"Balance_Sheet\": " +
                  StatementLists(kQuarters, CEODHDData_Fundamentals_Financials_BalanceSheet::kKeys) +
                  ", \"Cash_Flow\": " +
                  StatementLists(kQuarters, CEODHDData_Fundamentals_Financials_CashFlow::kKeys) +
                  ", \"Income_Statement\": " +
                  StatementLists(kQuarters, CEODHDData_Fundamentals_Financials_IncomeStatement::kKeys) +
                  "}, \"InsiderTransactions\": {";
        for (int i = 0; i < kInsiders; ++i)
            answer +=
                (i ? ", " : "") + std::string("\"") + std::to_string(i) +
                "\": {\"date\": \"2024-01-02\", \"ownerName\": \"Owner " + std::to_string(i) +
                "\", \"transactionDate\": \"2024-01-02\", \"transactionCode\": \"S\", "
                "\"transactionAmount\": " +
                std::to_string(1000 + i) +
                ", \"transactionPrice\": 401.5, \"transactionAcquiredDisposed\": \"D\","
                " \"postTransactionAmount\": null, \"secLink\": \"http://www.sec.gov/Archives/edgar/data/"
                "789019/000106299324000001/xslF345X05/edgar.xml\"}";
        answer += "}, \"Holders\": {\"Institutions\": {";
        for (int i = 0; i < kHolders; ++i)
            answer += (i ? ", " : "") + std::string("\"") + std::to_string(i) + "\": {\"name\": \"Holder " +
                      std::to_string(i) +
                      "\", \"date\": \"2024-03-31\", \"totalShares\": 8.92, \"totalAssets\": 4.1,"
                      " \"currentShares\": 663000000, \"change\": 1200000, \"change_p\": 0.18}";
        return answer + "}}}";
    }();
    return text;
}

void BM_ParseFundamentalsAnswer(benchmark::State& state) {
    const std::string& text = LargeAnswer();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseFundamentalsAnswer)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildFundamentalsDocument(benchmark::State& state) {
    const std::string& text = LargeAnswer();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        CJsonItem root(&document);
        CEODHDData_Fundamentals fundamentals(&root);
        benchmark::DoNotOptimize(fundamentals.financials.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["answer_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndBuildFundamentalsDocument)->Unit(benchmark::kMillisecond);

}  // namespace
