#pragma once
// CStreamingThreadTradier_WS: the streaming thread of the Tradier websocket source (TRADIER2,
// 22). Every symbol streams on the one endpoint under its own text. A record attached since the
// last snapshot gets its names and option terms from one REST quote request on the next 5-second
// tick (its prices come from the stream); a failed request keeps it for the next tick. On the
// same tick, records that want intraday backfills get them on the pool "Tradier intraday".

#include <vector>

#include "engine/providers/tradier/tradier_websocket_session.h"
#include "engine/streaming/websocket_streaming_thread.h"

class CStreamingThreadTradier_WS : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadTradier_WS)
  public:
    const char* ThreadName() const override { return "Stream Thread Tradier2"; }
    static constexpr int kSourceId = 22;

    CStreamingThreadTradier_WS();
    ~CStreamingThreadTradier_WS() override;

    BOOL InitInstance() override;
    void RunPass() override;
    void ProcessIntradayBacklog() override;

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override;

  private:
    // The REST snapshot of the records attached since the last one; false when a request failed.
    bool RequestSnapshots();

    CjovWSocketsTradier session_;
    // Records attached since the last snapshot; touched on this thread only.
    std::vector<CQuote2*> attachList_;
};

// Registers the Tradier websocket thread as the streaming class of source 22.
void RegisterTradierWebSocketStreamClass();
