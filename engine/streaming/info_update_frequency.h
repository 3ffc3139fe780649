#pragma once
// CInfoUpdateFrequency: how often a real-time source is polled, and whether a polling cycle is
// due. A cycle is due when it was forced (a quote was attached), woken (a wake request), never
// ran, or ran longer ago than the source's interval. Times come from the engine's clock.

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
    // How long one request of a cycle may take: a third of the interval, at least 1 s and at
    // most 20 s, so that a request that hangs is given up well before the next cycle asks again.
    std::chrono::milliseconds TransferBound() const;

    int minutes = 0;
    double days = 0;
    std::atomic<bool> forced{false};
    std::atomic<bool> woken{false};
    double lastRun = 0;  // OLE date of the last completed cycle; 0 = never
};
