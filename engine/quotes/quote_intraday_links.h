#pragma once
// What a quote record asks of the market-database layer's intraday store: the record's tick
// array of the session day, the symbol's intraday history by bar interval and the day blocks a
// history backfill delivers. The intraday store implements these and registers itself with
// SetIntradayStoreLinks; until it has, a record keeps no intraday array and feeds no history.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/model/intraday_day/intraday_day_block_interface.h"
#include "platform/win/cstring.h"

class CRequestArray;

// One bar or tick of an intraday backfill, in time order within its list.
struct CIntradayBackfillBar {
    double time = 0;
    double bid = 0;
    double ask = 0;
    double bidSize = 0;
    double askSize = 0;
    double price = 0;
    double size = 0;
    double cumulativeVolume = 0;
    double barVolume = 0;
    double change = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
};

// One entry of a record's intraday array: a tick, or a bar of the configured length.
struct CIntraDayRecord {
    double time = 0;
    double price = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double change = 0;
    double bid = 0;
    double ask = 0;
    double volume = 0;
    double runningVolume = 0;
    std::int32_t size = 0;
    std::int32_t bidSize = 0;
    std::int32_t askSize = 0;
};

// The ring of an intraday array as one reader sees it while the array's lock is held: entry
// `next` is written next, so the newest entry sits just before it (at capacity - 1 once the
// ring has wrapped and `next` is 0).
struct CIntraDayRing {
    std::int32_t capacity = 0;
    std::int32_t next = 0;
    std::int32_t wraps = 0;
    const CIntraDayRecord* records = nullptr;  // `capacity` entries
};

// The intraday tick array of one record for one session day.
class IQuoteIntradayArray {
  public:
    virtual ~IQuoteIntradayArray() = default;

    // Enters one tick or bar into its time slot. Live ticks pass 0 for the last six values.
    virtual void AddTick(double time, double bid, double ask, long bidSize, long askSize, double price,
                         long size, double cumulativeVolume, double barVolume, double change, double open,
                         double high, double low, double close) = 0;
    // Sets both slot-table position markers back to -1.
    virtual void ResetSlotPositions() = 0;
    // Sets both tick counts to 0.
    virtual void ClearTicks() = 0;
    // Answers the intraday rows of a request from `row` on; returns the last row answered.
    virtual int ExportToRequest(CRequestArray& request, int row) = 0;
    virtual void LoadTickLog() = 0;
    virtual void WriteTickLog() = 0;
    // Hands the reader the ring while it holds the array's lock, so that no entry it reads is
    // half written; the ring is valid only during the call.
    virtual void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const = 0;

    // Set for the whole of a backfill append; the tick path waits while it is set.
    std::atomic<bool> busy{false};
};

// The intraday history of one symbol by bar interval; owned by the intraday store.
class IQuoteIntradayHistory {
  public:
    virtual ~IQuoteIntradayHistory() = default;
    virtual void AddTick(double time, double price, long size, double cumulativeVolume) = 0;
    virtual void AddDay(std::unique_ptr<IIntradayDayBlock> block) = 0;
};

struct CIntradayStoreLinks {
    // A new tick array for (symbol, real-time source id); null when none can be made.
    std::function<std::unique_ptr<IQuoteIntradayArray>(const CString& symbol, int sourceId)> makeArray;
    // The history of (historical source id, symbol), or null when the source has no intraday
    // store or the symbol is not in its Symbols table.
    std::function<IQuoteIntradayHistory*(int historicalSourceId, const CString& symbol)> findHistory;
};

// Registers the store (an empty CIntradayStoreLinks unregisters it).
void SetIntradayStoreLinks(CIntradayStoreLinks links);
// Through the links in force; null while no store has registered.
std::unique_ptr<IQuoteIntradayArray> MakeIntradayArray(const CString& symbol, int sourceId);
IQuoteIntradayHistory* FindIntradayHistory(int historicalSourceId, const CString& symbol);
