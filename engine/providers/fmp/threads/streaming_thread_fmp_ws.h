#pragma once
// CStreamingThreadFMP_WS: the streaming thread of the FMP websocket source (FMP2, 19). A symbol
// of the FMP symbol table streams under its own name, on the crypto endpoint when its type is
// crypto or forex, else on the stock endpoint; a symbol missing from the table is marked not
// found.

#include "engine/providers/fmp/fmp_websocket_session.h"
#include "engine/streaming/websocket_streaming_thread.h"

class CStreamingThreadFMP_WS : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadFMP_WS)
  public:
    const char* ThreadName() const override { return "Stream Thread FMP2"; }
    CStreamingThreadFMP_WS();
    ~CStreamingThreadFMP_WS() override;

    BOOL InitInstance() override;

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override;

  private:
    CjovWSocketsFMP session_;
};
