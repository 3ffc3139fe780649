#pragma once
// The streaming threads of the sources that poll a REST interface or do not poll at all:
// EODHD (16) and FMP (18) poll their provider in batches on their interval timer and on pass
// requests; Yahoo (1) no longer gets day data from its provider and marks its quotes not found;
// BarChart (15) only holds its quotes. The E*Trade, Tradier, Tiingo and CoinMarketCap threads
// join them with their providers.

#include <map>
#include <string_view>
#include <vector>

#include "engine/streaming/streaming_thread.h"

// The timer of the threads that poll at their source's interval: a one-second tick that runs a
// pass once the interval has passed on the engine's clock (or a stop waits), so that the
// interval follows the settable clock and a changed interval needs no new timer.
class CIntervalStreamingThread : public CStreamingThread {
    DECLARE_DYNAMIC(CIntervalStreamingThread)
  public:
    static constexpr UINT kTickMilliseconds = 1000;

    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void OnTimerPass() override;
};

// The pass shared by the threads that poll in attach order (EODHD, FMP): on their interval and
// on pass requests, unless paused, the attached quotes are chosen and one quote cycle runs.
class CPollingQuoteThread : public CIntervalStreamingThread {
    DECLARE_DYNAMIC(CPollingQuoteThread)
  public:
    void RunPass() override;

  protected:
    // Whether the source answers the symbol only in the North-American session (such quotes are
    // not polled again on the day they were updated while the session is closed).
    virtual bool IsSessionSymbol(const CString& symbol) const = 0;
    // One cycle over the chosen quotes; true when it completed (not cut short by a stop).
    virtual bool RunQuoteCycle(const std::vector<CQuote2*>& quotes) = 0;
};

class CStreamingThreadEODHD : public CPollingQuoteThread {
    DECLARE_DYNCREATE(CStreamingThreadEODHD)
  public:
    static constexpr int kBatchSize = 25;

  protected:
    bool IsSessionSymbol(const CString& symbol) const override;
    bool RunQuoteCycle(const std::vector<CQuote2*>& quotes) override;

  private:
    // Applies one real-time answer to the quotes of its batch.
    void ReadAnswer(std::string_view body, std::map<CString, CQuote2*>& batch);
};

class CStreamingThreadFMP : public CPollingQuoteThread {
    DECLARE_DYNCREATE(CStreamingThreadFMP)
  public:
    static constexpr int kBatchSize = 1500;

  protected:
    bool IsSessionSymbol(const CString&) const override { return false; }
    bool RunQuoteCycle(const std::vector<CQuote2*>& quotes) override;
};

class CStreamingThreadYahoo : public CIntervalStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadYahoo)
  public:
    void RunPass() override;

    int yahooMode = 2;  // Yahoo no longer provides day data
};

class CStreamingThreadBarChart : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadBarChart)
  public:
    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    CMutex requestLock;
};
