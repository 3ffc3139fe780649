#pragma once
// Handles that stand for objects of this layer (open registry keys, file searches). A handle is
// a number that is never given out twice, so a stale or forged handle finds nothing instead of
// touching freed memory. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace jov {

template <typename T>
class HandleTable {
  public:
    // `first` keeps the numbers clear of values with a meaning of their own (null, -1, the
    // predefined registry roots); numbers step by 4 as Windows handles do.
    explicit HandleTable(std::uintptr_t first = 0x1000) : next_(first) {}

    template <typename H>
    H Add(T object) {
        std::lock_guard<std::mutex> guard(lock_);
        std::uintptr_t number = next_;
        next_ += 4;
        objects_.emplace(number, std::move(object));
        return reinterpret_cast<H>(number);
    }

    // A copy of the object, or nothing for an unknown handle.
    template <typename H>
    std::optional<T> Get(H handle) const {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return std::nullopt;
        return it->second;
    }

    // Runs `f` on the object under the table's lock; false for an unknown handle.
    template <typename H, typename F>
    bool With(H handle, F&& f) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return false;
        f(it->second);
        return true;
    }

    template <typename H>
    bool Remove(H handle) {
        std::lock_guard<std::mutex> guard(lock_);
        return objects_.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
    }

  private:
    mutable std::mutex lock_;
    std::uintptr_t next_;
    std::map<std::uintptr_t, T> objects_;
};

}  // namespace jov
