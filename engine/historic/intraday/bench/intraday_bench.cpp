// The intraday hot paths: a live tick into a quote's ring, into a symbol's live days, and a day
// block written and read back.

#include <benchmark/benchmark.h>

#include <cmath>

#include "common/settings/source_list.h"
#include "engine/historic/intraday/intraday_array.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/model/intraday_day/intraday_day_block.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/clock.h"

namespace {

// Settings of a running engine: one-minute bars, default ring.
class BenchSettings : public IQuoteSettings {
  public:
    explicit BenchSettings(std::int32_t frequency) : frequency_(frequency) { SetQuoteSettings(this); }
    ~BenchSettings() override { SetQuoteSettings(nullptr); }
    std::int32_t GetLongOption(std::int32_t id) const override { return id == 29 ? frequency_ : 0; }
    CString GetStringOption(std::int32_t) const override { return CString(); }
    bool SetLongOption(std::int32_t, std::int32_t) override { return false; }
    const CSourceList& GetRealtimeSources() const override { return sources_; }
    const CSourceList& GetHistoricSources() const override { return sources_; }
    bool IsOutsideTradingHours(double) const override { return false; }
    const CFieldCatalog* GetFieldCatalog() const override { return nullptr; }
    bool OpenEngineDataFile(const CString&, CFile&, int) override { return false; }

  private:
    std::int32_t frequency_;
    CSourceList sources_;
};

constexpr double kDay = 46000;

void BM_TickIntoRing(benchmark::State& state) {
    BenchSettings settings(static_cast<std::int32_t>(state.range(0)));
    CIntraDayArray array(L"AAPL", 16);
    double second = 0, volume = 0;
    for (auto _ : state) {
        second = std::fmod(second + 1, 86400);
        array.AddTick(kDay + second / 86400, 10, 10.02, 100, 200, 10.01, 10, volume += 10, 0, 0, 0, 0, 0, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickIntoRing)->Arg(0)->Arg(5);

void BM_TickIntoLiveDays(benchmark::State& state) {
    BenchSettings settings(0);
    const auto today = static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
    CIntradayManager manager(7, L"AAPL", 1016, 16, nullptr);
    CIntradayDay empty(today);
    manager.SetLiveDay(CIntradayDay::Copy(empty, true));
    manager.GetDaysByInterval(5);
    double second = 0, volume = 0;
    for (auto _ : state) {
        second = std::fmod(second + 1, 86399);
        manager.FeedTick(today + second / 86400, 10, 1, volume += 10);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickIntoLiveDays);

void BM_DayBlockRoundTrip(benchmark::State& state) {
    CIntradayDay empty(static_cast<std::int32_t>(kDay));
    auto live = CIntradayDay::Copy(empty, true);
    for (int minute = 570; minute < 960; ++minute)
        live->AddTick(kDay + minute / 1440.0, 10 + minute * 0.01, minute * 100.0);
    live->CloseDay();
    auto day = CIntradayDay::Copy(*live, false);
    for (auto _ : state) {
        const std::string block = SaveIntradayDayBlock(*day);
        CIntradayDay loaded;
        benchmark::DoNotOptimize(LoadIntradayDayBlock(block, loaded));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayBlockRoundTrip);

}  // namespace
