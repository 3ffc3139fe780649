#pragma once
// CInstalledHook: a function that a later layer installs for an earlier one (a client factory,
// a token renewal), read by any thread. Readers take a copy, so a call never runs under the lock
// and an installation meanwhile takes effect at the next read.

#include <mutex>
#include <utility>

template <class Function>
class CInstalledHook {
  public:
    // Replaces the installed function (an empty one removes it).
    void Install(Function function) {
        std::lock_guard<std::mutex> lock(lock_);
        function_ = std::move(function);
    }
    // A copy of the installed function; empty when none is installed.
    Function Get() const {
        std::lock_guard<std::mutex> lock(lock_);
        return function_;
    }

  private:
    mutable std::mutex lock_;
    Function function_;
};
