#pragma once
// The E*Trade streaming thread: polls E*Trade's quote request for its attached symbols while the
// E*Trade connection is open (the holder signed in), every minute or at once after an attach.

#include "engine/streaming/broker_polling_thread.h"

class CStreamingThreadETrade : public CBrokerPollingThread {
    DECLARE_DYNCREATE(CStreamingThreadETrade)
  public:
    const char* ThreadName() const override { return "Stream Thread ETrade"; }
    BOOL InitInstance() override;

  protected:
    CSourceInfoBase* Holder() override;
    bool PollBatch(const CString& encodedList, std::map<CString, CQuote2*>& quotes, bool& changed) override;
};

// Registers the E*Trade thread as the streaming class of source 3.
void RegisterETradeStreamClass();
