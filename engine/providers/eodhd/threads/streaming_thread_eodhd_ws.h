#pragma once
// CStreamingThreadEODHD_WS: the streaming thread of the EODHD websocket source (EODHD2, 21).
// A symbol streams under EODHD's ticker: crypto pairs (".CC") on the crypto endpoint, currency
// pairs (".FOREX") on the forex endpoint, US symbols (".US", or three characters at most) on the
// trades endpoint. Symbols of other exchanges are not served by EODHD's streams: cutting their
// suffix would subscribe a US security of the same ticker, so they are marked not found.
// A symbol missing from the EODHD symbol table is marked not found too.

#include "engine/providers/eodhd/eodhd_websocket_session.h"
#include "engine/streaming/websocket_streaming_thread.h"

class CStreamingThreadEODHD_WS : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadEODHD_WS)
  public:
    const char* ThreadName() const override { return "Stream Thread EODHD2"; }
    CStreamingThreadEODHD_WS();
    ~CStreamingThreadEODHD_WS() override;

    BOOL InitInstance() override;

    // The stream ticker and group of a symbol; a negative group when EODHD does not stream it.
    static int StreamTicker(const CString& symbol, CString& ticker);

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override;

  private:
    CjovWSocketsEODHD session_;
};
