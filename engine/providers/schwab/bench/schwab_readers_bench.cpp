// How fast the Schwab readers turn answers into records: a transactions answer of a year's
// activity and an accounts answer with many positions.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/brokers/account_info.h"
#include "engine/core/json_document.h"
#include "engine/providers/schwab/schwab_records.h"

namespace {

std::string TransactionsAnswer(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text +=
            R"({"activityId":)" + std::to_string(i) +
            R"(,"time":"2024-03-01T14:30:00+0000","accountNumber":"12345678","type":"TRADE","netAmount":-2551.02,
"transferItems":[{"instrument":{"assetType":"CURRENCY","symbol":"CURRENCY_USD"},"amount":1.0,"feeType":"COMMISSION"},
{"instrument":{"assetType":"EQUITY","symbol":"BRK.B","type":"COMMON_STOCK"},"amount":100,"price":25.5,"positionEffect":"OPENING"}]})";
    }
    return text + "]";
}

std::string AccountAnswer(int positions) {
    std::string text = R"({"type":"MARGIN","accountNumber":"12345678","positions":[)";
    for (int i = 0; i < positions; ++i) {
        if (i) text += ",";
        text +=
            R"({"shortQuantity":0,"averagePrice":10,"longQuantity":5,"marketValue":55,"instrument":{"assetType":"EQUITY","symbol":"S)" +
            std::to_string(i) + R"("}})";
    }
    return text + R"(],"currentBalances":{"cashBalance":1234.5,"buyingPower":5000}})";
}

void BM_ReadTransactions(benchmark::State& state) {
    const std::string text = TransactionsAnswer(static_cast<int>(state.range(0)));
    CJsonDocument document;
    document.Parse(text.c_str());
    for (auto _ : state) {
        CJsonItem root(document.GetRoot()->value);
        for (; root.hasCurrent; root.Next()) {
            auto element = root.GetChild();
            CRawQuoteSchwabTransaction record(*element);
            benchmark::DoNotOptimize(record.commission);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTransactions)->Arg(1000);

void BM_ReadAccount(benchmark::State& state) {
    const std::string text = AccountAnswer(static_cast<int>(state.range(0)));
    CJsonDocument document;
    document.Parse(text.c_str());
    for (auto _ : state) {
        CJsonItem root(document.GetRoot()->value);
        CAccountInfo account;
        account.ReadSchwabAccount(root, L"securitiesAccount");
        benchmark::DoNotOptimize(account.CountPositions());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAccount)->Arg(500);

}  // namespace
