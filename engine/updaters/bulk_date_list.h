#pragma once
// The requested dates of one bulk job: other threads append dates (duplicates allowed), the
// updater takes them in request order and remembers which dates this thread life worked through.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>

class CBulkDateList {
  public:
    // Appends the day and raises the requested flag (any thread).
    void Append(std::int32_t day) {
        std::lock_guard<std::mutex> lock(mutex_);
        dates_.push_back(day);
        requested_.store(true, std::memory_order_release);
    }
    // The first requested day, or 0 when none; the flag falls once the list is empty.
    std::int32_t Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (dates_.empty()) return 0;
        const std::int32_t day = dates_.front();
        dates_.pop_front();
        if (dates_.empty()) requested_.store(false, std::memory_order_release);
        return day;
    }
    bool IsRequested() const { return requested_.load(std::memory_order_acquire); }
    // Records the day as worked through; false when it already was (the updater thread only).
    bool MarkDone(std::int32_t day) { return done_.insert(day).second; }

  private:
    std::mutex mutex_;
    std::deque<std::int32_t> dates_;
    std::atomic<bool> requested_{false};
    std::set<std::int32_t> done_;
};
