#pragma once
// CInfoUpdateFrequency: how often a real-time source is polled, and whether a polling cycle is
// due. A cycle is due when it was forced (a quote was attached), woken (a wake request), never
// ran, or ran longer ago than the source's interval. How long ago is read on the monotonic
// clock: a wall clock set back or corrected after running ahead neither stops nor hurries polls.

#include <atomic>
#include <chrono>

class CInfoUpdateFrequency {
  public:
    virtual ~CInfoUpdateFrequency() = default;

    // Reads the source's interval setting (minutes); sources without one poll every minute
    // (ids below 1000) or every hour. JOV_TEST_POLL_SECONDS in the environment (tests of real
    // processes only) replaces the interval by that many seconds.
    void Init(int sourceId);
    bool IsDue() const;
    // A cycle has completed now.
    void MarkRun();
    // Seconds on the monotonic clock since the last completed cycle (any large number when none
    // has run).
    double SecondsSinceLastRun() const;
    // How long one request of a cycle may take: a third of the interval, at least 1 s and at
    // most 20 s, so that a request that hangs is given up well before the next cycle asks again.
    std::chrono::milliseconds TransferBound() const;

    int minutes = 0;
    double days = 0;
    std::atomic<bool> forced{false};
    std::atomic<bool> woken{false};
    double lastRun = 0;  // seconds on the monotonic clock at the last completed cycle; 0 = never
};
