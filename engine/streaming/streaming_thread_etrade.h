#pragma once
// The E*Trade streaming thread: while the E*Trade connection is open (the holder signed in) it
// polls E*Trade's quote request for its attached symbols, at most once per 5-second tick and
// only when due (every minute, or at once after an attach or a wake), 1000 symbols a request.

#include "engine/streaming/streaming_thread.h"
#include "platform/win/mutex.h"

class CStreamingThreadETrade : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadETrade)
  public:
    static constexpr UINT kTimerMilliseconds = 300;

    BOOL InitInstance() override;
    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    // Held by AttachQuote and for a whole quote cycle.
    CMutex requestLock;

  private:
    // One cycle over the attached quotes; false when a request failed.
    bool RunQuoteCycle();
    bool inPass_ = false;
};

// Registers the E*Trade thread as the streaming class of source 3.
void RegisterETradeStreamClass();
