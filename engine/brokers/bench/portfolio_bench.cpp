// The portfolio read-out at size: a worksheet of position formulas over a broker with 20
// accounts of 250 positions each, selected by account id and symbol; and a refresh's swap of the
// current list while readers hold it.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/client/request_array.h"
#include "engine/brokers/account_list.h"
#include "engine/brokers/source_info_base.h"

namespace {

constexpr int kAccounts = 20;
constexpr int kPositions = 250;

CString Id(const wchar_t* prefix, int n) {
    CString text;
    text.Format(L"%ls%05d", prefix, n);
    return text;
}

void Fill(CAccountList& list) {
    for (int a = 0; a < kAccounts; ++a) {
        CAccountInfo* account = list.FindOrAddAccount(Id(L"ACC", a), true);
        for (int p = 0; p < kPositions; ++p)
            account->FindOrAddPosition(Id(L"SYM", p), true)->quantity.value = p;
    }
}

void BM_AnswerRowsBySymbol(benchmark::State& state) {
    CAccountList list(3);
    Fill(list);
    const LONG rows = static_cast<LONG>(state.range(0));
    CRequestArray request;
    request.SetRowCount(rows);
    request.CreateHeader(kRequestQuoteSnapshot, L"", 3, 0);
    for (LONG r = 0; r < rows; ++r) {
        const LONG row = request.AddRow(400002, 0);
        request.SetCellText(2, row, Id(L"ACC", r % kAccounts));
        request.SetCellText(3, row, Id(L"SYM", (r * 7) % kPositions));
    }
    for (auto _ : state) {
        list.AnswerRequest(request);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AnswerRowsBySymbol)->Arg(100)->Arg(1000);

void BM_BuildAccountList(benchmark::State& state) {
    for (auto _ : state) {
        CAccountList list(3);
        Fill(list);
        benchmark::DoNotOptimize(list.CountPositions());
    }
    state.SetItemsProcessed(state.iterations() * kAccounts * kPositions);
}
BENCHMARK(BM_BuildAccountList);

class FilledHolder : public CSourceInfoBase {
  public:
    FilledHolder() : CSourceInfoBase(8) {}
    bool RequestAccountData() override {
        Fill(GetPendingAccounts());
        return true;
    }
};

void BM_ReaderTakesTheCurrentList(benchmark::State& state) {
    FilledHolder holder;
    for (auto _ : state) benchmark::DoNotOptimize(holder.GetCurrentAccounts()->CountAccounts());
}
BENCHMARK(BM_ReaderTakesTheCurrentList);

}  // namespace
