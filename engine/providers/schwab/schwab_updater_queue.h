#pragma once
// CSchwabUpdaterQueue: the hand-over from the Schwab price-history requests to the Schwab
// database updater: the symbols whose quote and option chain were fetched, in order, under the
// queue's own lock, with a flag the updater polls without taking the lock.

#include <atomic>
#include <list>
#include <mutex>

#include "engine/historic/bars/updater_symbol_queue.h"

class CSchwabUpdaterQueue : public IUpdaterSymbolQueue {
  public:
    void QueueSymbol(const CString& symbol) override;
    // Every queued symbol, oldest first; the queue is empty afterwards.
    std::list<CString> TakeAll();
    bool NotEmpty() const { return notEmpty_.load(std::memory_order_acquire); }

  private:
    std::mutex lock_;
    std::list<CString> symbols_;
    std::atomic<bool> notEmpty_{false};
};

// The queue of the engine's Schwab updater.
CSchwabUpdaterQueue& GetSchwabUpdaterQueue();
