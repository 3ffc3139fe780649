#pragma once
// CStreamingThreadTiingo_WS: the streaming thread of the Tiingo websocket source (TIINGO2, 20).
// A crypto pair streams on the crypto endpoint under its Tiingo ticker, a pair of two currencies
// on the forex endpoint, anything else on the IEX trades endpoint under its own symbol.
//
// Which kind a symbol is may take a request to Tiingo (the pair list, the ticker's meta record),
// so it is decided in this thread's pass after the attach, never on the thread that answers the
// formula.

#include "engine/providers/tiingo/tiingo_websocket_session.h"
#include "engine/streaming/websocket_streaming_thread.h"

class CStreamingThreadTiingo_WS : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadTiingo_WS)
  public:
    const char* ThreadName() const override { return "Stream Thread TIINGO2"; }
    CStreamingThreadTiingo_WS();
    ~CStreamingThreadTiingo_WS() override;

    BOOL InitInstance() override;

    // The group and subscription text of a symbol.
    static int StreamGroupOf(const CString& symbol, CString& text, CString& pairTicker);

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override;

  private:
    CjovWSocketsTiingo session_;
};
