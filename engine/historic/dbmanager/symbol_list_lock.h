#pragma once
// A lock of the symbol-info list (its map of entries, its queues): the last in the lock order
// (engine/database/lock_order.h), so that nothing else is locked while it is held; checking
// builds assert that no table lock or symbol entry's lock is taken meanwhile.

#include <mutex>

class CSymbolListLock {
  public:
    void lock();
    void unlock();

  private:
    std::mutex mutex_;
};
