#pragma once
// CStreamingThreadIB: the streaming thread of Interactive Brokers (source 8). A 5 ms timer runs
// a pass that pumps the workstation connection of its wrapper (which connects, subscribes every
// attached quote and keeps the connection alive) and walks the intraday backfill of its quotes.

#include <memory>

#include "engine/streaming/streaming_thread.h"

class CIBWrapper;

class CStreamingThreadIB : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadIB)
  public:
    const char* ThreadName() const override { return "Stream Thread IB"; }
    static constexpr int kSourceId = 8;

    CStreamingThreadIB();
    ~CStreamingThreadIB() override;

    bool DetachQuote(CQuote2* quote) override;
    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void Abort() override { AbortRequested = true; }
    void OnQuoteAttached(CQuote2* quote) override;
    void RunPass() override;
    void ProcessIntradayBacklog() override;

    // Tells the notification window that quotes of the source changed.
    void PublishQuotes() const { Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0); }
    // The quote filed under a contract text, or null.
    CQuote2* FindQuote(const CString& contractText);
    CIBWrapper& GetWrapper() { return *Wrapper; }

    std::unique_ptr<CIBWrapper> Wrapper;
    // Monotonic seconds of the last historical pacing violation; 0 for none.
    double PacingErrorTime = 0;
    std::atomic<bool> AbortRequested{false};

  private:
    bool passGuard_ = false;
};

// Registers the Interactive Brokers streaming class with the quote layer and gives the IB
// history pool its workstation connections.
void RegisterIBStreamClass();
