#pragma once
// CStreamingThreadFinDynamics: the streaming thread of FinDynamics (2005). Every 5 seconds, or
// when the quote set hands it a symbol, it signs in with the user's FinDynamics credentials,
// loads the field catalogue and the quota once, then fetches the estimates and facts the cells
// of its current symbol asked for and files them in the symbol's records. Symbols handed in
// while one is being served wait, and are taken one per pass.
//
// The current symbol, the waiting symbols and the symbols' records are shared with the quote
// set and guarded by its lock, which is never held across a request.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/providers/findynamics/findynamics_quote_set.h"
#include "engine/providers/findynamics/findynamics_records.h"
#include "engine/streaming/streaming_thread.h"

class CDayQuote;
class CFinDynamicsSymbol;
class CFinDynamicsSimpleRequest;

class CStreamingThreadFinDynamics : public CStreamingThread, public IFinDynamicsStream {
    DECLARE_DYNCREATE(CStreamingThreadFinDynamics)
  public:
    static constexpr UINT kTimerMilliseconds = 5000;
    // Concepts asked for in one facts request.
    static constexpr int kFactsPerRequest = 71;
    // A sign-in that could not reach the service is tried again after this long (in seconds).
    static constexpr double kSignInRetrySeconds = 60.0;

    bool IsStopping() override { return stopDone.load(); }
    void RestartTimer() override;
    void RunPass() override;

    // IFinDynamicsStream, called under the quote set's lock.
    IFinDynamicsSymbol* GetCurrentSymbol() const override;
    void StartSymbol(IFinDynamicsSymbol* symbol) override;
    bool IsWaiting(const CString& symbol) const override;
    void AddWaiting(const CString& symbol, IFinDynamicsSymbol* object) override;

    // The set whose symbols this thread serves; the quote set sets it before the thread runs.
    CDayQuote* quoteSet = nullptr;

  private:
    // Makes the first waiting symbol the current one (under the quote set's lock).
    void TakeNextWaiting();
    // Reads the credentials; true when they changed.
    bool ReadCredentials();
    void SignIn();
    void LoadTids();
    void RequestQuota();
    bool RequestEstimates();
    bool RequestFacts();
    enum class FactsOutcome { kNothingAsked, kAnswered, kFailed };
    // One facts request over the period's unanswered items (at most kFactsPerRequest);
    // filledList tells that more may wait.
    FactsOutcome RequestPeriodFacts(const std::wstring& periodKey, bool& filledList);
    // The provider's name of a bracketed label, the text itself otherwise; empty for an
    // unknown label.
    CString ResolveConcept(const CString& key) const;
    // Opens a request; logs and notices a transfer that did not happen.
    bool Open(CFinDynamicsSimpleRequest& request, bool jsonMode) const;
    void ReportFailedTransfer();
    void ReportConnected() const;

    bool fieldsLoaded_ = false;
    std::map<std::wstring, std::unique_ptr<CRawQuoteFinDynamicsTid>> tids_;
    CFinDynamicsSymbol* current_ = nullptr;
    std::map<std::wstring, CFinDynamicsSymbol*> waiting_;
    CString user_;
    CString password_;
    bool signedIn_ = false;
    bool signInUnreached_ = false;
    double lastSignInAttempt_ = 0;  // seconds on the monotonic clock
    std::unique_ptr<CFinDynamicsUserInfo> userInfo_;
    std::unique_ptr<CFinDynamicsQuota> quota_;
};
