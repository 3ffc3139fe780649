#include "engine/indicators/calc_state_store.h"

#include <iterator>

#include "engine/database/table_hist_calcs.h"
#include "engine/indicators/rec_hist_calcs.h"
#include "platform/win/clock.h"
#include "platform/win/monotonic_clock.h"

CCalcStateStore::CCalcStateStore(std::unique_ptr<CVDBTableHistCalcs> table) : table_(std::move(table)) {
    if (table_) table_->Truncate();
}

CCalcStateStore::~CCalcStateStore() { Close(); }

std::shared_ptr<CCalcBaseData> CCalcStateStore::LoadState(std::int32_t stateKey, std::int32_t outputCount,
                                                          bool fresh) {
    const double now = jov::Clock::OleNow();
    std::lock_guard<std::mutex> lock(lock_);
    if (fresh) return cache_[stateKey] = std::make_shared<CCalcBaseData>(outputCount, now);
    if (const auto cached = cache_.find(stateKey); cached != cache_.end()) return cached->second;
    bool found = false;
    std::unique_ptr<CVDBRecHistCalcs> record = FindHistCalcsRecord(table_.get(), stateKey, found);
    if (!found) return nullptr;
    std::shared_ptr<CCalcBaseData> state = record->LoadState(now);
    if (!state) return nullptr;
    return cache_[stateKey] = std::move(state);
}

size_t CCalcStateStore::CachedCount() const {
    std::lock_guard<std::mutex> lock(lock_);
    return cache_.size();
}

bool CCalcStateStore::SaveState(std::int32_t stateKey) {
    std::lock_guard<std::mutex> lock(lock_);
    const auto cached = cache_.find(stateKey);
    if (cached == cache_.end() || cached->second->RowCount() == 0 || !table_) return false;
    bool found = false;
    std::unique_ptr<CVDBRecHistCalcs> record = FindHistCalcsRecord(table_.get(), stateKey, found);
    // A row once written is never overwritten: a key stands for one pass.
    if (found) return false;
    return record->SaveState(*cached->second);
}

void CCalcStateStore::DeleteState(std::int32_t stateKey) {
    std::lock_guard<std::mutex> lock(lock_);
    cache_.erase(stateKey);
    DeleteHistCalcsRows(table_.get(), stateKey);
}

void CCalcStateStore::PurgeStale() {
    // Every source's pass asks, many times a second: the lock, and the local time the states are
    // stamped in, are taken only once a purge is due. When one is due is read on the monotonic
    // clock, which a wall clock set back does not hold off.
    constexpr double kCacheLifeSeconds = kCacheLife * 86400.0;
    const double since = jov::MonotonicClock::Seconds();
    const double due = nextPurge_.load(std::memory_order_acquire);
    if (due != 0.0 && since <= due) return;
    std::lock_guard<std::mutex> lock(lock_);
    if (nextPurge_.load(std::memory_order_relaxed) == 0.0) {
        nextPurge_.store(since + kCacheLifeSeconds, std::memory_order_release);
        return;
    }
    if (since <= nextPurge_.load(std::memory_order_relaxed)) return;
    // Every state is in HistCalcs (or has no rows), so dropping one costs a read at most.
    const double now = jov::Clock::OleNow();
    std::erase_if(cache_, [&](const auto& entry) { return entry.second->Created() + kCacheLife < now; });
    nextPurge_.store(since + kCacheLifeSeconds, std::memory_order_release);
}

void CCalcStateStore::Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    cache_.clear();
    if (table_) table_->Truncate();
}

void CCalcStateStore::Close() {
    std::lock_guard<std::mutex> lock(lock_);
    cache_.clear();
    table_.reset();
}
