#pragma once
// CWebSocketStreamingThread: what the streaming threads of the websocket sources share. The
// thread owns its provider's session, runs a pass every 500 ms (the session's subscription
// pass: pending removals and additions of each open endpoint), turns a detached record into a
// pending unsubscription of the text it was subscribed under, aborts by closing the endpoints,
// and stops by reaping the session's websocket threads pass after pass.
//
// Which endpoint and text a record streams under may take a provider look-up, so it is decided
// in this thread's pass after the attach, never on the thread that attached the record.

#include <unordered_map>

#include "engine/streaming/streaming_thread.h"

class CjovWSockets2023;

class CWebSocketStreamingThread : public CStreamingThread {
    DECLARE_DYNAMIC(CWebSocketStreamingThread)
  public:
    static constexpr UINT kPassMilliseconds = 500;

    int ExitInstance() override;
    void AttachQuote(CQuote2* quote) override;
    bool DetachQuote(CQuote2* quote) override;
    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void Abort() override;
    void RunPass() override;

  protected:
    virtual CjovWSockets2023& Session() = 0;
    // The endpoint group of the record's symbol and the text it is subscribed under; called in
    // this thread without the lists' lock. A negative group: the record is not subscribed (the
    // provider does not stream the symbol); kResolveLater: the provider's symbol table is still
    // loading, so the record is asked again on a later pass instead of being turned away.
    virtual int ResolveSubscription(CQuote2* quote, CString& text) = 0;
    static constexpr int kResolveLater = -2;

  private:
    // Resolves and queues the subscriptions of the records attached since the last pass.
    void SubscribeAttachedQuotes();

    struct Subscription {
        int group = 0;
        CString text;
    };
    // By record, under the symbol lists' lock.
    std::unordered_map<CQuote2*, Subscription> subscriptions_;
    std::atomic<bool> attachedSinceLastPass_{false};
};
