#pragma once
// A text setting that one thread replaces while others read it: every read takes a copy
// under a shared lock, every change replaces the text under an exclusive lock.

#include <mutex>
#include <shared_mutex>
#include <utility>

#include "platform/win/cstring.h"

class CLockedText {
  public:
    CLockedText() = default;
    explicit CLockedText(CString value) : value_(std::move(value)) {}
    CLockedText(const CLockedText&) = delete;
    CLockedText& operator=(const CLockedText&) = delete;

    CString Get() const {
        std::shared_lock lock(mutex_);
        return value_;
    }
    void Set(const CString& value) {
        std::unique_lock lock(mutex_);
        value_ = value;
    }
    // Replaces the text when it differs; answers whether it did.
    bool Change(const CString& value) {
        std::unique_lock lock(mutex_);
        if (value_ == value) return false;
        value_ = value;
        return true;
    }
    bool IsEmpty() const {
        std::shared_lock lock(mutex_);
        return value_.IsEmpty();
    }

  private:
    mutable std::shared_mutex mutex_;
    CString value_;
};
