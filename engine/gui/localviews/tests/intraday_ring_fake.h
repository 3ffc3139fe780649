#pragma once
// The intraday store of the window tests: every record's array is a plain tick ring.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/quotes/quote_intraday_links.h"

namespace jov::test {

// A tick ring in the shape the engine's intraday store keeps one: as many entries as
// INTRARECORDS says, written in turn, the write position going back to 0 (one round more)
// when it reaches the end.
class RingArray : public IQuoteIntradayArray {
  public:
    explicit RingArray(std::int32_t capacity) : records_(static_cast<std::size_t>(capacity)) {}
    void AddTick(double time, double bid, double ask, long bidSize, long askSize, double price, long size,
                 double runningVolume, double, double, double, double, double, double) override {
        std::lock_guard<std::mutex> guard(mutex_);
        CIntraDayRecord& entry = records_[static_cast<std::size_t>(next_)];
        entry = CIntraDayRecord{};
        entry.time = time, entry.bid = bid, entry.ask = ask, entry.price = price;
        entry.bidSize = static_cast<std::int32_t>(bidSize),
        entry.askSize = static_cast<std::int32_t>(askSize);
        entry.size = static_cast<std::int32_t>(size), entry.runningVolume = runningVolume;
        entry.open = entry.high = entry.low = entry.close = price;
        if (++next_ == static_cast<std::int32_t>(records_.size())) next_ = 0, ++wraps_;
    }
    void ResetSlotPositions() override {}
    void ClearTicks() override {
        std::lock_guard<std::mutex> guard(mutex_);
        next_ = wraps_ = 0;
    }
    int ExportToRequest(CRequestArray&, int row) override { return row; }
    void LoadTickLog() override {}
    void WriteTickLog() override {}
    void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override {
        std::lock_guard<std::mutex> guard(mutex_);
        reader(CIntraDayRing{static_cast<std::int32_t>(records_.size()), next_, wraps_, records_.data()});
    }

  private:
    mutable std::mutex mutex_;
    std::vector<CIntraDayRecord> records_;
    std::int32_t next_ = 0;
    std::int32_t wraps_ = 0;
};

}  // namespace jov::test
