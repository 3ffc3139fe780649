#pragma once
// CBrokerPollingThread: the streaming thread of a broker whose quotes are polled over REST
// (E*Trade, Tradier). While the broker's holder is signed in it polls the attached symbols at
// most once per 5-second tick and only when due (its interval, or at once after an attach or a
// wake), in batches; a subclass sends one batch and applies its answer.

#include <map>

#include "engine/streaming/streaming_thread.h"
#include "platform/win/mutex.h"

class CSourceInfoBase;

class CBrokerPollingThread : public CStreamingThread {
    DECLARE_DYNAMIC(CBrokerPollingThread)
  public:
    static constexpr UINT kTimerMilliseconds = 300;
    static constexpr int kBatchSize = 1000;

    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    // Held by AttachQuote and for a whole quote cycle.
    CMutex requestLock;

  protected:
    // The broker's account holder, or null when none is installed.
    virtual CSourceInfoBase* Holder() = 0;
    // Whether the broker's connection is open for a quote cycle.
    virtual bool IsSignedIn(CSourceInfoBase& holder);
    // False while the broker asks its clients to hold back (a quota wait).
    virtual bool MayPoll() { return true; }
    // Sends one batch (the first symbol as typed, then the encoded list) and applies the answer
    // to the batch's records; false when it could not be sent. `changed`: a record changed.
    // Only the attach-order cycle below calls it.
    virtual bool PollBatch(const CString&, std::map<CString, CQuote2*>&, bool&) { return false; }
    // One cycle over the attached quotes in attach order, in batches; false when a request
    // failed. A broker with its own batching (by asset kind) replaces it.
    virtual bool RunQuoteCycle();

  private:
    bool inPass_ = false;
};
