#pragma once
// The symbols of one source whose last retrieval reached the provider and brought nothing usable
// (an error page, a text that is no chart or CSV): each waits for a pause before it is asked
// again, 10 s after the first such answer and twice as long after each further one, up to the
// ceiling of a provider's back-off, so that a provider answering badly for a symbol is not asked
// about it several times a second. Meanwhile the requests that wait on its data are answered as
// not available rather than left waiting. A retrieval that stores the symbol's data ends its hold.
// Each kind of retrieval (daily, weekly, ...) of a symbol is held, counted and asked again on its
// own: one kind's bad answer must not take the place of another's, which would then never be
// asked again.
//
// Keys are the database's symbol keys. Thread-safe: the historic thread holds and releases, the
// callers' threads ask whether a symbol is held.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win/cstring.h"

class CSymbolRetryHold {
  public:
    static constexpr double kFirstPauseSeconds = 10.0;
    static constexpr double kLongestPauseSeconds = 300.0;

    // The symbol's retrieval of the kind (1 daily, 2 weekly, ...) brought nothing usable at `now`
    // (in seconds): the pause until it is asked again, in seconds.
    double Hold(const CString& key, std::int32_t kind, double now);
    // The symbol's data of the kind was stored: that kind is asked as any other again.
    void Release(const CString& key, std::int32_t kind);
    // Whether any kind of the symbol is held.
    bool IsHeld(const CString& key) const;

    struct Due {
        CString key;
        std::int32_t kind = 0;
    };
    // The held symbols whose pause has passed; they stay held (a new bad answer doubles the
    // pause) until a retrieval stores their data.
    std::vector<Due> TakeDue(double now);

  private:
    struct Entry {
        int answers = 0;  // bad answers in a row
        double askAt = 0;
        bool asked = false;  // handed back by TakeDue since the last bad answer
    };
    mutable std::mutex lock_;
    std::map<std::pair<CString, std::int32_t>, Entry> held_;
};
