#pragma once
// CStreamingThreadSchwab_WS: the streaming thread of Schwab's streamer (SCHWAB2, 11). A symbol
// streams on the level-one service of its asset kind (the group the polled thread uses too);
// the thread's pass keeps the session's subscriptions current, and every 5 seconds makes sure
// the Schwab sign-in is usable and the user preference, which holds the streamer's address,
// has been fetched, and hands the records wanting intraday backfill to its message-thread pool.

#include "engine/providers/schwab/schwab_websocket_session.h"
#include "engine/streaming/websocket_streaming_thread.h"

class CStreamingThreadSchwab_WS : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadSchwab_WS)
  public:
    const char* ThreadName() const override { return "Stream Thread Schwab2"; }
    static constexpr int kSourceId = 11;

    CStreamingThreadSchwab_WS();
    ~CStreamingThreadSchwab_WS() override;

    BOOL InitInstance() override;
    void RunPass() override;

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override;
    void ProcessIntradayBacklog() override;

  private:
    CjovWSocketsSchwab session_;
};
