#pragma once
// The new symbols whose row the database refused (its disk full, say), each told once until it
// is stored: a client asks again for such a symbol at every pass of its own, and one line says
// that it could not be added.

#include <mutex>
#include <set>

#include "platform/win/cstring.h"

class CRefusedSymbols {
  public:
    // True the first time since the symbol was last stored.
    bool Note(const CString& symbol) {
        std::lock_guard<std::mutex> hold(lock_);
        return symbols_.insert(symbol).second;
    }
    void Forget(const CString& symbol) {
        std::lock_guard<std::mutex> hold(lock_);
        symbols_.erase(symbol);
    }

  private:
    std::mutex lock_;
    std::set<CString> symbols_;
};
