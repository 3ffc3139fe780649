#pragma once
// CPerSourceRegistry: what later layers register for each source id at start-up (a provider's
// traits, its gates), read by any thread. Readers take a copy, so nothing registered runs under
// the lock.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

template <class Value>
class CPerSourceRegistry {
  public:
    // Sets the source's value, replacing any earlier one.
    void Set(std::int32_t sourceId, Value value) {
        std::lock_guard<std::mutex> lock(lock_);
        bySource_[sourceId] = std::move(value);
    }
    // A copy of the source's value; a default one when nothing was registered for it.
    Value Get(std::int32_t sourceId) const {
        std::lock_guard<std::mutex> lock(lock_);
        const auto found = bySource_.find(sourceId);
        return found == bySource_.end() ? Value{} : found->second;
    }

  private:
    mutable std::mutex lock_;
    std::map<std::int32_t, Value> bySource_;
};
