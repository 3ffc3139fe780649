#pragma once
// CWebSocketStreamingThread: what the streaming threads of the websocket sources share. The
// thread owns its provider's session, runs a pass every 500 ms (the session's subscription
// pass: pending removals and additions of each open endpoint), turns a detached record into a
// pending unsubscription of the text it was subscribed under, aborts by closing the endpoints,
// and stops by reaping the session's websocket threads pass after pass.

#include <unordered_map>

#include "engine/streaming/streaming_thread.h"

class CjovWSockets2023;

class CWebSocketStreamingThread : public CStreamingThread {
    DECLARE_DYNAMIC(CWebSocketStreamingThread)
  public:
    static constexpr UINT kPassMilliseconds = 500;

    int ExitInstance() override;
    bool DetachQuote(CQuote2* quote) override;
    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void Abort() override;
    void RunPass() override;

  protected:
    virtual CjovWSockets2023& Session() = 0;
    // Files the record's subscription (the text and its group) and queues the text to be
    // subscribed; the caller does not hold the lists' lock. False when the record was let go
    // of meanwhile.
    bool QueueSubscription(CQuote2* quote, int group, const CString& text);

  private:
    struct Subscription {
        int group = 0;
        CString text;
    };
    // By record, under the symbol lists' lock.
    std::unordered_map<CQuote2*, Subscription> subscriptions_;
};
