#pragma once
// CStreamingThreadCoinmarketcap: the streaming thread of the CoinMarketCap source (2). On its
// interval and on pass requests, at most once in 120 seconds, it fetches every listing into the
// quote set through a CoinMarketCap connection made for the pass. Without a usable key it only
// says so in the source's log, once per thread life.

#include "engine/streaming/polling_threads.h"

class CDayQuote;

class CStreamingThreadCoinmarketcap : public CIntervalStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadCoinmarketcap)
  public:
    const char* ThreadName() const override { return "Stream Thread Coinmarketcap"; }
    // The shortest time between two fetches, in seconds.
    static constexpr double kMinimumGapSeconds = 120.0;

    void RunPass() override;

    // The set whose records this thread keeps; the quote set sets it before the thread runs.
    CDayQuote* quoteSet = nullptr;
    bool tokenNoticeShown = false;

  private:
    void FetchListings();
    void ShowTokenNotice(const wchar_t* text);
};
