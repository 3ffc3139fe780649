#pragma once
// CStreamingThreadFMP: the streaming thread of the FMP real-time source (18). It polls the quote
// endpoint (and the bid/ask one when asked for) in batches of its attached quotes; a limit reply
// sends the batch again after FMP's pause.

#include <vector>

#include "engine/streaming/polling_threads.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/monotonic_clock.h"

class CFMPHistoricSimple;

class CStreamingThreadFMP : public CPollingQuoteThread {
    DECLARE_DYNCREATE(CStreamingThreadFMP)
  public:
    const char* ThreadName() const override { return "Stream Thread FMP"; }
    static constexpr int kBatchSize = 1500;

  protected:
    bool IsSessionSymbol(const CString&) const override { return false; }
    bool StartQuoteCycle(const std::vector<CQuote2*>& quotes) override;

    void OnTick() override;
    void DropPending() override;

  private:
    // The limit reply: the request is sent again after FMP's pause, at most this many times.
    static constexpr int kLimitRetries = 10;
    struct CLimitRetry {
        jov::MonotonicClock::time_point notBefore{};
        int kind = 0;
        CQuoteBatch batch;
        int retries = 0;
    };
    // Starts the quote (kind 2) or bid/ask (kind 45) request of a batch; `retries` is how often
    // it was sent again after a limit reply.
    bool StartFetch(int kind, const CQuoteBatch& batch, int retries = 0);
    void OnFetchAnswer(int kind, CFMPHistoricSimple& request, const CQuoteBatch& batch, int retries);

    std::vector<CLimitRetry> limitRetries_;
};
