#pragma once
// One taker of a database's table lock: a table, a record or a cursor holds one and locks and
// unlocks it around its work. The owner counts holders made and ended.

#include <cstdint>

#include "platform/win/single_lock.h"

class CVDBDatabase;

class CVDBLockHolder {
  public:
    enum Kind : std::int32_t { kTable = 2, kRecord = 3, kCursor = 4 };

    CVDBLockHolder(CVDBDatabase& owner, Kind kind);
    ~CVDBLockHolder();
    CVDBLockHolder(const CVDBLockHolder&) = delete;
    CVDBLockHolder& operator=(const CVDBLockHolder&) = delete;

    // Waits without limit; a holder already held stays held once.
    void Lock();
    void Unlock();
    bool IsHeld() const { return held_; }
    Kind GetKind() const { return kind_; }

  private:
    CVDBDatabase& owner_;
    CSingleLock lock_;
    bool held_ = false;
    Kind kind_;
};
