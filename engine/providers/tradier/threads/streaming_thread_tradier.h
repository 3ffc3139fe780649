#pragma once
// The Tradier streaming thread (source 13): polls Tradier's quote request for its attached
// symbols while the Tradier holder is signed in and no quota wait runs, on the source's update
// frequency or at once after an attach.

#include "engine/streaming/broker_polling_thread.h"

class CStreamingThreadTradier : public CBrokerPollingThread {
    DECLARE_DYNCREATE(CStreamingThreadTradier)
  public:
    const char* ThreadName() const override { return "Stream Thread Tradier"; }
    BOOL InitInstance() override;

  protected:
    CSourceInfoBase* Holder() override;
    // A sign-in stored by an earlier run opens the connection once its token is known valid
    // (refreshed when its validity has passed).
    bool IsSignedIn(CSourceInfoBase& holder) override;
    bool MayPoll() override;
    bool PollBatch(const CString& encodedList, std::map<CString, CQuote2*>& quotes, bool& changed) override;
};

// Registers the Tradier thread as the streaming class of source 13.
void RegisterTradierStreamClass();
