#pragma once
// The lock of one symbol's registered requests (CHistoricalsJOV2SymbolInfo). It is recursive, as
// a registration nests the answer pass that it starts, and it comes first in the lock order
// (engine/database/lock_order.h): never taken under a table lock of the source's database or a
// lock of the symbol-info list, which checking builds assert whenever a thread takes it without
// holding it already.

#include <atomic>
#include <mutex>
#include <thread>

class CSymbolEntryLock {
  public:
    void lock();
    void unlock();

  private:
    std::recursive_mutex mutex_;
    // The thread that holds it and how deep, so that taking it again is not checked: it waits
    // for nothing then.
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;
};
