#pragma once
// A live quote record and a one-thread backfill pool for the streaming threads' backfill jobs:
// the bars the job appends to the record's intraday array are recorded as closes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/historic/thread/msg_thread_pool.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_intraday_links.h"

namespace jov::test {

// The closes of the bars appended to the record's intraday array.
struct RecordingArray : IQuoteIntradayArray {
    explicit RecordingArray(std::vector<double>* closes) : closes(closes) {}
    void AddTick(double, double, double, long, long, double, long, double, double, double, double, double,
                 double, double close) override {
        closes->push_back(close);
    }
    void ResetSlotPositions() override {}
    void ClearTicks() override { closes->clear(); }
    int ExportToRequest(CRequestArray&, int row) override { return row; }
    void LoadTickLog() override {}
    void WriteTickLog() override {}
    // Holds no entries that a window would read.
    void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override { reader({}); }
    std::vector<double>* closes;
};

class BackfillJobHarness {
    std::int32_t sourceId_;

  public:
    BackfillJobHarness(const wchar_t* poolName, std::int32_t sourceId)
        : sourceId_(sourceId), quote(nullptr, sourceId) {
        SetIntradayStoreLinks(
            {[this](const CString&, int) { return std::make_unique<RecordingArray>(&closes); }, nullptr});
        quote.SetSymbol(L"AAPL");
        quote.EnableIntradayArray(true);
        EXPECT_TRUE(pool.StartThreads(poolName, 1, nullptr, true));
        pool.ForEach([this](CMsgThreadBase& each) { thread = &each; });
    }
    ~BackfillJobHarness() {
        pool.RequestStopAll();
        pool.RequestStopAll();
        Wait([&] { return pool.Reap() == 0; });
        quote.EnableIntradayArray(false);
        SetIntradayStoreLinks({});
    }
    // Hands the record to the thread as its owner's backlog step does; true once the job ended.
    bool RunJob(bool currentDay) {
        if (!thread->MarkBusy()) return false;
        if (currentDay)
            thread->StartCurrentDayIntraday(sourceId_, &quote);
        else
            thread->StartIntradayBackfill(sourceId_, &quote);
        return Wait([&] { return thread->IsIdle(); });
    }

    std::vector<double> closes;
    CQuote2 quote;
    CMsgThreadPool pool;
    CMsgThreadBase* thread = nullptr;

  private:
    static bool Wait(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Sleep(10);
        }
        return true;
    }
};

}  // namespace jov::test
