#pragma once
// The ring of a live quote's most recent ticks, or of its most recent bars of a fixed length:
// fed by every update of the quote, answering the intraday worksheet fields, and kept across
// engine runs as a tick log CSV file.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/historic/intraday/intraday_array_slots.h"
#include "engine/historic/intraday/intraday_calculators.h"
#include "engine/quotes/quote_intraday_links.h"

class CIntraDayArray : public IQuoteIntradayArray {
  public:
    // Reads the recording settings (interval, capacity, reference time) once.
    CIntraDayArray(const CString& symbol, int sourceId);

    void AddTick(double time, double bid, double ask, long bidSize, long askSize, double price, long size,
                 double runningVolume, double volume, double change, double open, double high, double low,
                 double close) override;
    void ResetSlotPositions() override;
    void ClearTicks() override;
    int ExportToRequest(CRequestArray& request, int row) override;
    void LoadTickLog() override;
    void WriteTickLog() override;
    void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override;

    double GetValue(std::int32_t fieldId, std::int32_t record) const;
    // Records held (up to the capacity).
    std::int32_t Held() const;
    std::int32_t Capacity() const { return capacity_; }
    // The tick log's path.
    CString TickLogPath() const;

  private:
    void AddTickLocked(double time, double bid, double ask, long bidSize, long askSize, double price,
                       long size, double runningVolume, double volume, double change, double open,
                       double high, double low, double close);
    std::int32_t SlotOfTime(double time);
    // Index of the newest record; -1 while the ring is empty.
    std::int32_t LastRecord() const;
    void AnswerRow(CRequestArray& request, int row, std::int32_t offset);
    void AnswerIndicator(CRequestArray& request, int row, std::int32_t fieldId, std::int32_t offset);
    void Feed(CCalcBase& calculator, const CIntraDayRecord& record) const;

    mutable std::mutex mutex_;
    bool replay_ = false;
    CString symbol_;
    int sourceId_;
    std::int32_t interval_ = 0;
    bool secondsMode_ = false;
    std::int32_t capacity_ = 1000;
    std::vector<CIntraDayRecord> records_;
    std::int32_t next_ = 0;
    std::int32_t wraps_ = 0;
    CIntraDayArraySlots slots_;
    CIntradayCalculators calculators_;
    std::int32_t currentSlot_ = -1;
    double currentSlotTime_ = 0;
};
