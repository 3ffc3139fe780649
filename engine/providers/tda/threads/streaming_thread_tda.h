#pragma once
// CStreamingThreadTDA2: the streaming thread of TD Ameritrade (source 9) and its snapshots
// (source 12). For source 9 it runs the TD Ameritrade streamer thread on its symbol lists and
// aborts the streamer's connection when it looks broken; for both it fetches the instrument
// fundamentals of the symbols waiting in the lists' instrument requests, 150 per request.
//
// Its AttachQuote files nothing, so the streamer finds no symbols and the instrument answers
// find no record unless one has been filed by other means. The snapshot pass has no symbol
// list to read from, so it asks for nothing. Intraday backfills of the filed records run on a
// pool of message threads that lives until no record wants one.

#include <memory>

#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/streaming/streaming_thread.h"

class CWebSocketThread;

class CStreamingThreadTDA2 : public CStreamingThread, public CTDAHelperFunctions {
    DECLARE_DYNCREATE(CStreamingThreadTDA2)
  public:
    static constexpr UINT kTimerMilliseconds = 500;
    static constexpr int kInstrumentBatch = 150;

    CStreamingThreadTDA2();
    ~CStreamingThreadTDA2() override;

    // The snapshot source's thread and the streaming source's carry their own names.
    const char* ThreadName() const override;

    void AttachQuote(CQuote2* quote) override;
    bool DetachQuote(CQuote2* quote) override;
    void Stop() override;
    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    // Signs the streamer out of a connection that looks broken; it reconnects by itself.
    void Abort() override;
    void RunPass() override;
    // Backfills the live quotes that want it on the pool "TDA intraday" (jobs of source 9 for
    // both sources).
    void ProcessIntradayBacklog() override;

    // The streamer thread (source 9, once the first pass started it).
    CWebSocketThread* GetStreamer() const { return streamer_.get(); }
    bool authNoticeShown = false;

  private:
    void StartStreamer();
    // Whether the instrument requests may go out; writes the authorization notice once.
    bool InstrumentsAuthorized();
    void RunInstrumentPass();
    // One request of the batch's instruments; true when a quote changed.
    bool RequestInstruments(const std::list<CString>& batch);

    std::unique_ptr<CWebSocketThread> streamer_;
};

// Registers the TD Ameritrade streaming class for sources 9 and 12 with the quote layer.
void RegisterTdaStreamClass();
