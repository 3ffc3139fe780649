#pragma once
// CEODHDRateLimit: EODHD's per-minute request limit as its answers announce it in the
// X-RateLimit-Limit and X-RateLimit-Remaining header lines. When fewer than 50 requests remain
// the caller's thread pauses 15 s, and 30 s when fewer than 30 remain, so the next request
// lands in a fresh minute.

#include <chrono>
#include <vector>

#include "platform/win/cstring.h"

class CEODHDRateLimit {
  public:
    // Reads the limit lines of one answer's header lines (and empties the list), then pauses
    // when the answer says the minute's requests are nearly used. The values of each answer
    // stand on their own: "Remaining" is what is left now, not a quantity to add up.
    void Check(std::vector<CString>& headerLines);
    // Check without the pause, for a caller that must not block: reads and logs as Check does
    // and returns how long to wait before the next request (zero when the minute is not nearly
    // used).
    std::chrono::milliseconds Read(std::vector<CString>& headerLines);

    // The values of the last answer that carried them; -1 before any.
    int remaining = -1;
    int limit = -1;
};
