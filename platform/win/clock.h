#pragma once
// The one clock behind every "now" of the system. It runs on the real time unless a test has
// set it: then it stands still at the time set until it is advanced or reset. Local time uses
// the system's time zone (the TZ environment variable, else /etc/localtime). Thread-safe.

#include <chrono>
#include <cstdint>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov {

class JOV_WIN_API Clock {
  public:
    using time_point = std::chrono::system_clock::time_point;
    using duration = std::chrono::system_clock::duration;
    using local_time_point = std::chrono::local_time<duration>;
    using local_second = std::chrono::local_seconds;

    static time_point UtcNow();
    // UtcNow as seconds since the epoch with their fraction, as pauses and bounds counted in
    // seconds read it.
    static double UtcSeconds();
    // Local wall time: the UTC time shifted by the zone's offset at that moment.
    static local_time_point LocalNow();
    // Local time as an OLE date: days since 1899-12-30 00:00 with the time of day as the fraction,
    // as COleDateTime::GetCurrentTime gives it.
    static double OleNow();
    // Local wall time to the whole second, for stamps taken at high rates (every quote update):
    // the same second LocalNow gives, but while the running clock is certainly still inside the
    // second of this thread's last precise reading, it is answered from a cheap coarse reading of
    // the system time, without the precise clock and the zone rules. A zone switch (TZ) therefore
    // shows from the next second on. A fixed clock answers exactly as LocalNow does.
    static local_second LocalSecondNow();

    // The parts LocalSecondNow is made of, for callers that keep a value per second themselves
    // (every quote update's stamp): the coarse reading costs one cheap system call, and while it
    // lies in [from, until) the running clock is still inside `second`.
    struct LocalSecondSpan {
        std::int64_t from = 1;  // nanoseconds since the epoch on the coarse clock
        std::int64_t until = 0;
        local_second second{};
        bool Holds(std::int64_t coarse) const { return coarse >= from && coarse < until; }
    };
    // The coarse system clock in nanoseconds since the epoch; -1 on a fixed clock, which no span
    // holds.
    static std::int64_t CoarseNanoseconds();
    // A precise reading of the local second and the span of coarse readings that vouch for it;
    // on a fixed clock the fixed second with an empty span.
    static LocalSecondSpan LocalSecondSpanNow();

    // Test control. SetFixed stops the clock at `utc`; Advance moves it on (a running clock is
    // first stopped at the real now); ResetToReal lets it follow the real time again. The
    // monotonic clock follows as time does: it stops with the first SetFixed, moves with every
    // Advance forward and runs again with ResetToReal; SetFixed on a fixed clock, or an Advance
    // back, moves only the date, as setting the system's date does.
    static void SetFixed(time_point utc);
    static void Advance(duration by);
    static void ResetToReal();
    static bool IsFixed();
};

// Conversions that the clock's "now" forms are made of, for any instant.
JOV_WIN_API Clock::local_time_point ToLocalTime(Clock::time_point utc);
JOV_WIN_API SYSTEMTIME ToSystemTime(Clock::time_point utc);                 // UTC parts
JOV_WIN_API SYSTEMTIME ToLocalSystemTime(Clock::time_point utc);            // local parts
JOV_WIN_API SYSTEMTIME SystemTimeFromLocal(Clock::local_time_point local);  // the parts of a local wall time
// Days since 1899-12-30 with the time of day as the fraction (dates from that day on).
JOV_WIN_API double OleDateFromSystemTime(const SYSTEMTIME& time);

}  // namespace jov

// The clock's now in local time and in UTC, as Windows fills them.
JOV_WIN_API void GetLocalTime(SYSTEMTIME* time);
JOV_WIN_API void GetSystemTime(SYSTEMTIME* time);
