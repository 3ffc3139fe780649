#pragma once
// CFMPRequestCatalog: the engine's one meter of FMP API calls and its memory of what FMP
// refused. Every FMP client counts each request it sends (CountApiCall) and reports limit
// answers (NoteLimitReached); the counts and the pause notices go to the FMP status logs.
// One object per process, reached through GetFMPRequestCatalog.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

class CFMPRequestCatalog {
  public:
    CFMPRequestCatalog() = default;
    CFMPRequestCatalog(const CFMPRequestCatalog&) = delete;
    CFMPRequestCatalog& operator=(const CFMPRequestCatalog&) = delete;

    // Counts one API call in the current one-minute window and in the total; the total is
    // reported to the FMP log at 100, 200, 300 ... calls.
    void CountApiCall();
    // Notes one limit answer, at most once per minute window, in the FMP logs; after more than
    // 10 such events the allowed thread count goes down by one (not below 2).
    void NoteLimitReached();

    // Answer texts the FMP client looks for in raw answer bytes.
    const std::string subscriptionText = "This endpoint is not available under your current subscription";
    const std::string limitText = "Limit Reach . Please upgrade your plan";

    // What FMP refused for this account; only ever set, never cleared.
    std::atomic<bool> freePlan{false};
    std::atomic<bool> historyRefused{false};
    std::atomic<bool> dividendsRefused{false};
    std::atomic<bool> splitsRefused{false};
    std::atomic<bool> statementsRefused{false};
    std::atomic<bool> intradayRefused{false};
    std::atomic<bool> marketCapRefused{false};
    // Quote snapshots are not to be requested (set by the FMP data side); the FMP streaming
    // thread's cycles then end at once.
    std::atomic<bool> quotesBlocked{false};

    // Read under the lock by tests and reports.
    double TotalCalls() const;
    double CallsThisMinute() const;
    int ExceedCount() const;
    int ThreadCount() const { return threadCount_.load(); }
    void SetThreadCount(int count) { threadCount_.store(count); }

  private:
    mutable CCriticalSection lock_;
    double totalCalls_ = 0;
    double nextReportMark_ = 99;
    double windowStart_ = 0;
    double windowEnd_ = 0;
    double callsThisMinute_ = 0;
    bool limitNoted_ = false;
    int exceedCount_ = 0;
    int limitEventsSinceReduction_ = 0;
    CString reportSuffix_;
    std::atomic<int> threadCount_{1};
};

CFMPRequestCatalog& GetFMPRequestCatalog();
