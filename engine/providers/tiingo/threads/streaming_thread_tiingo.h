#pragma once
// CStreamingThreadTiingo: the streaming thread of the Tiingo REST source (TIINGO, 5). Once a
// Tiingo token is stored it polls on the 5-second tick, when its interval is due: the stocks
// from IEX, then the crypto pairs from the crypto prices endpoint. Symbols an answer carries
// that no cell asked for join the quote set, so that the answer is kept.

#include "engine/streaming/streaming_thread.h"

class CDayQuote;
class CTiingoHistoricSimple;

class CStreamingThreadTiingo : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadTiingo)
  public:
    const char* ThreadName() const override { return "Stream Thread Tiingo"; }
    static constexpr UINT kTimerMilliseconds = 1000;

    BOOL InitInstance() override;
    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    // The set whose records this thread keeps; the quote set sets it before the thread runs.
    CDayQuote* quoteSet = nullptr;
    CMutex requestLock;
    bool tiingoReady = false;
    bool noTokenShown = false;

  private:
    // One request kind over a copy of the symbol map; true when a quote changed.
    bool RunCycle(bool crypto);
    // The attached record of an answered symbol, added to the quote set when there is none.
    CQuote2* QuoteFor(const CString& symbol);
};
