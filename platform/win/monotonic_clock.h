#pragma once
// The clock that measures how long something lasts: poll intervals, transfer and outage bounds,
// retry holds, back-offs and ticks. It is the system's monotonic clock, which no setting of the
// date moves: a wall clock that NTP or a user sets back an hour, or a day ahead and back again,
// neither stalls nor hurries what waits on it. Dates stored, sent or shown come from Clock.
//
// Tests move it through Clock's test control, as time passes on a real machine: a fixed Clock
// stops it too, Clock::Advance moves both by the same time (a step back moves only the date),
// setting a fixed Clock to another instant moves only the date, as setting the date does, and
// Clock::ResetToReal lets it run again from where it stood, never backwards. Thread-safe.

#include <chrono>

#include "platform/win/export.h"

namespace jov {

class JOV_WIN_API MonotonicClock {
  public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;

    static time_point Now();
    // Now as seconds with their fraction since an arbitrary start before this process (above 0),
    // for pauses and bounds counted in seconds.
    static double Seconds();

  private:
    friend class Clock;
    // Stops the clock where it stands (a stopped clock stays where it is).
    static void Stop();
    // Stops the clock and moves it on by `by`; a step back only stops it.
    static void Advance(duration by);
    // Lets a stopped clock run again from where it stood.
    static void Run();
};

}  // namespace jov
