// The answer path of a day-quote request against a set of 20,000 records, and one provider
// update applied to a record.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/client/request_array.h"
#include "common/settings/source_list.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_settings.h"

namespace {

constexpr int kRecords = 20000;
constexpr int kTradier = 13;

// Settings with Tradier offered and its token set; nothing else.
class BenchSettings : public IQuoteSettings {
  public:
    BenchSettings() { realtime_.AddSource(L"TRADIER", L"Tradier", L"T", kTradier, 1); }
    std::int32_t GetLongOption(std::int32_t) const override { return 0; }
    CString GetStringOption(std::int32_t id) const override {
        return id == 405 ? CString(L"token") : CString();
    }
    bool SetLongOption(std::int32_t, std::int32_t) override { return false; }
    const CSourceList& GetRealtimeSources() const override { return realtime_; }
    const CSourceList& GetHistoricSources() const override { return historic_; }
    bool IsOutsideTradingHours(double) const override { return false; }
    const CFieldCatalog* GetFieldCatalog() const override { return nullptr; }
    bool OpenEngineDataFile(const CString&, CFile&, int) override { return false; }

  private:
    CSourceList realtime_;
    CSourceList historic_;
};

CString SymbolOf(int i) { return CString(L"S") + CString(std::to_wstring(100000 + i)); }

struct Fixture {
    Fixture() {
        SetQuoteSettings(&settings);
        set = thread.GetOrCreateQuoteSet(kTradier);
        CSingleLock guard(&set->GetLock(), TRUE);
        for (int i = 0; i < kRecords; ++i) {
            set->AddSymbol(SymbolOf(i), nullptr);
            CQuote2* record = set->Find(SymbolOf(i));
            bool changed = false;
            record->SetValue(100, 10 + i, changed);
            record->SetValue(107, 9.9 + i, changed);
            record->CompleteUpdate(changed);
        }
    }
    ~Fixture() { SetQuoteSettings(nullptr); }

    BenchSettings settings;
    CDayQuoteThread thread;
    CDayQuote* set = nullptr;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

std::unique_ptr<CRequestArray> MakeRequest(const CString& symbol, LONG field) {
    auto request = std::make_unique<CRequestArray>();
    request->SetRowCount(1);
    request->CreateHeader(1000, symbol, kTradier, 0);
    request->AddRow(field, 0);
    return request;
}

// One price field from the set, the symbol changing every time.
void BM_AnswerFromSet(benchmark::State& state) {
    Fixture& fixture = Shared();
    std::vector<std::unique_ptr<CRequestArray>> requests;
    for (int i = 0; i < 256; ++i) requests.push_back(MakeRequest(SymbolOf(i * 77 % kRecords), 100));
    size_t next = 0;
    for (auto _ : state) {
        fixture.set->AnswerRequest(*requests[next]);
        next = (next + 1) & 255;
    }
    if (requests[0]->GetRowNumber(1) == 0) state.SkipWithError("no answer");
}
BENCHMARK(BM_AnswerFromSet);

// The same through the day-quote handler, as the router calls it.
void BM_HandleRequest(benchmark::State& state) {
    Fixture& fixture = Shared();
    auto request = MakeRequest(SymbolOf(12345), 107);
    for (auto _ : state) fixture.thread.HandleRequest(*request);
    if (request->GetRowNumber(1) == 0) state.SkipWithError("no answer");
}
BENCHMARK(BM_HandleRequest);

// A text field (a string copied into the answer).
void BM_AnswerTextField(benchmark::State& state) {
    Fixture& fixture = Shared();
    auto request = MakeRequest(SymbolOf(500), 112);
    for (auto _ : state) fixture.set->AnswerRequest(*request);
}
BENCHMARK(BM_AnswerTextField);

// One provider update of a requested record: first-update note, eight values, a text, the
// stamp, the finishing step (extra histories) and the change test.
void BM_ApplyUpdate(benchmark::State& state) {
    BenchSettings settings;
    SetQuoteSettings(&settings);
    std::atomic<std::int32_t> counters[2] = {0, 0};
    CQuote2 record(counters, kTradier);
    record.SetSymbol(L"MSFT");
    auto request = MakeRequest(L"MSFT", 100);
    record.FillRequest(*request);
    double price = 100;
    bool reported = false;
    for (auto _ : state) {
        price += 0.01;
        record.NoteFirstUpdate();
        bool changed = false;
        record.SetValue(100, price, changed);
        record.SetValue(102, 99.5, changed);
        record.SetValue(103, price + 1, changed);
        record.SetValue(104, 98.0, changed);
        record.SetValue(105, price * 1000, changed);
        record.SetValue(107, price - 0.01, changed);
        record.SetValue(108, price + 0.01, changed);
        record.SetDifference(101, price, 99.0, changed);
        record.SetText(112, L"Microsoft Corporation", changed);
        reported = record.CompleteUpdate(changed);
        benchmark::DoNotOptimize(reported);
    }
    SetQuoteSettings(nullptr);
}
BENCHMARK(BM_ApplyUpdate);

}  // namespace
