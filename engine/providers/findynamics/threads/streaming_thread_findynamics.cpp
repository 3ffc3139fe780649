#include "engine/providers/findynamics/threads/streaming_thread_findynamics.h"

#include "engine/core/status_logs.h"
#include "engine/providers/findynamics/findynamics_request.h"
#include "engine/providers/findynamics/findynamics_symbol.h"
#include "engine/quotes/day_quote.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadFinDynamics, CStreamingThread)

namespace {

constexpr int kLog = kFinDynamicsSourceId;
// The plain views of the stored user name and password.
constexpr std::int32_t kOptionUser = 183;
constexpr std::int32_t kOptionPassword = 184;

void Log(const CString& text) { AddStatusLine(kLog, text); }

}  // namespace

void CStreamingThreadFinDynamics::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTimerMilliseconds, nullptr);
}

IFinDynamicsSymbol* CStreamingThreadFinDynamics::GetCurrentSymbol() const { return current_; }

void CStreamingThreadFinDynamics::StartSymbol(IFinDynamicsSymbol* symbol) {
    current_ = static_cast<CFinDynamicsSymbol*>(symbol);
    current_->inFetch = true;
    ::PostThreadMessage(m_nThreadID, kMsgStreamQuoteAttached, reinterpret_cast<WPARAM>(symbol), 0);
}

bool CStreamingThreadFinDynamics::IsWaiting(const CString& symbol) const {
    return waiting_.count(symbol.str()) != 0;
}

void CStreamingThreadFinDynamics::AddWaiting(const CString& symbol, IFinDynamicsSymbol* object) {
    object->queued = true;
    waiting_.emplace(symbol.str(), static_cast<CFinDynamicsSymbol*>(object));
}

void CStreamingThreadFinDynamics::RunPass() {
    if (stopRequested.load()) {
        stopDone = true;
        return;
    }
    CStreamingThread::RunPass();
    const bool changed = ReadCredentials();
    if (user_.IsEmpty() || password_.IsEmpty()) {
        Log(L"Missing Login Information");
        return;
    }
    // A sign-in that never reached the service is tried again, at most once a minute.
    const bool retry =
        signInUnreached_ && jov::MonotonicClock::Seconds() - lastSignInAttempt_ >= kSignInRetrySeconds;
    if (changed || retry) SignIn();
    if (!signedIn_ || stopRequested.load()) return;
    if (!fieldsLoaded_) {
        LoadTids();
        RequestQuota();
        fieldsLoaded_ = true;
    }
    if (!quoteSet) return;
    {
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        // A symbol taken from the waiting ones is worked on by the next pass.
        if (!current_) return TakeNextWaiting();
    }
    bool fetched = RequestEstimates();
    if (RequestFacts()) fetched = true;
    if (fetched) Notify(kMsgQuotesChanged, static_cast<WPARAM>(kFinDynamicsSourceId), 0);
    CSingleLock hold(&quoteSet->GetLock(), TRUE);
    if (!current_) TakeNextWaiting();
}

void CStreamingThreadFinDynamics::TakeNextWaiting() {
    if (waiting_.empty()) return;
    current_ = waiting_.begin()->second;
    waiting_.erase(waiting_.begin());
    current_->queued = false;
    current_->inFetch = true;
}

bool CStreamingThreadFinDynamics::ReadCredentials() {
    const CGlobalOptions* options = GetGlobalOptions();
    const CString user = options ? options->GetStringOption(kOptionUser) : CString();
    const CString password = options ? options->GetStringOption(kOptionPassword) : CString();
    const bool changed = user != user_ || password != password_;
    user_ = user;
    password_ = password;
    return changed;
}

bool CStreamingThreadFinDynamics::Open(CFinDynamicsSimpleRequest& request, bool jsonMode) const {
    return request.Open(user_, password_, jsonMode);
}

void CStreamingThreadFinDynamics::ReportFailedTransfer() {
    requestFailed = true;
    Log(L"Connection Failed ");
    Notify(kMsgProviderRequestOutcome, 0, kRequestFailed);
}

void CStreamingThreadFinDynamics::ReportConnected() const {
    Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
}

void CStreamingThreadFinDynamics::SignIn() {
    Log(L"Initialize Connection");
    lastSignInAttempt_ = jov::MonotonicClock::Seconds();
    CFinDynamicsSimpleRequest request;
    if (!Open(request, false) || !request.Send(CFinDynamicsSimpleRequest::UserPath(user_), L"", false)) {
        signInUnreached_ = true;
        ReportFailedTransfer();
        return;
    }
    signInUnreached_ = false;
    if (stopRequested.load()) return;
    ReportConnected();
    userInfo_ = request.ReadUserAnswer();
    signedIn_ = userInfo_ != nullptr;
    if (!signedIn_) {
        Log(L"Login Failed");
        return;
    }
    Log(L"Connection OK");
    Log(L"Signed in as " + userInfo_->userName);
    Log(L"Registered : " + userInfo_->registrationDate);
    Log(L"Subscription : " + userInfo_->subscription);
    Log(L"Expiry Date : " + userInfo_->expiryDate);
    Log(userInfo_->estimatesAvailable ? L"Estimates : Available" : L"Estimates : Not Available");
}

void CStreamingThreadFinDynamics::LoadTids() {
    CFinDynamicsSimpleRequest request;
    if (!Open(request, false) || !request.Send(L"/api/v2/tids", L"", false)) {
        ReportFailedTransfer();
        return;
    }
    if (stopRequested.load()) return;
    ReportConnected();
    if (!request.ReadTidsAnswer()) return;
    for (auto& tid : request.tids) {
        const std::wstring key = (L"[" + CString(tid->label).MakeUpper() + L"]").str();
        tids_[key] = std::move(tid);
    }
    request.tids.clear();
    Log(L"Fields Initialized - OK");
}

void CStreamingThreadFinDynamics::RequestQuota() {
    CFinDynamicsSimpleRequest request;
    if (!Open(request, false) || !request.Send(CFinDynamicsSimpleRequest::QuotaPath(user_), L"", false)) {
        ReportFailedTransfer();
        return;
    }
    std::unique_ptr<CFinDynamicsQuota> quota = request.ReadQuotaAnswer();
    if (!quota) return;
    quota_ = std::move(quota);
    CString line;
    if (quota_->limit == 0)
        line.Format(L"Quota: %d of Unlimited", quota_->usage);
    else
        line.Format(L"Quota: %d of %d", quota_->usage, quota_->limit);
    Log(line);
}

CString CStreamingThreadFinDynamics::ResolveConcept(const CString& key) const {
    if (key.IsEmpty() || key[0] != L'[') return key;
    auto found = tids_.find(key.str());
    return found == tids_.end() ? CString() : found->second->name;
}

bool CStreamingThreadFinDynamics::RequestEstimates() {
    struct Work {
        std::wstring key;
        CString conceptName;
    };
    std::vector<Work> work;
    CString symbol;
    {
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        if (!current_->estimatesPending) return false;
        symbol = current_->symbol;
        for (auto& [key, estimate] : current_->estimates) {
            const CString conceptName = ResolveConcept(estimate->key);
            if (conceptName.IsEmpty())
                estimate->failed = true;
            else
                work.push_back({key, conceptName});
        }
    }
    bool answered = false;
    for (const Work& item : work) {
        CFinDynamicsSimpleRequest request;
        if (!Open(request, false) || !request.RequestEstimateFacts(symbol, item.conceptName)) {
            ReportFailedTransfer();
            break;
        }
        Log(L"Connection OK");
        if (stopRequested.load()) break;
        ReportConnected();
        if (!request.ReadEstimatesAnswer()) continue;
        answered = true;
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        CFinDynamicsTidEstimateData& estimate = *current_->estimates[item.key];
        if (request.estimates.empty()) estimate.failed = true;
        for (const auto& row : request.estimates) {
            CString fiscalYear, calendarYear;
            fiscalYear.Format(L"%d", row->fiscalYear);
            calendarYear.Format(L"%d", row->calendarYear);
            estimate.StoreEstimate(fiscalYear, row->fiscalPeriod, calendarYear, row->calendarPeriod,
                                   row->numericValue, row->high, row->low, static_cast<double>(row->count),
                                   row->standardDeviation);
        }
    }
    CSingleLock hold(&quoteSet->GetLock(), TRUE);
    current_->estimatesPending = false;
    return answered;
}

CStreamingThreadFinDynamics::FactsOutcome CStreamingThreadFinDynamics::RequestPeriodFacts(
    const std::wstring& periodKey, bool& filledList) {
    std::vector<CFinDynamicsTidData*> asked;
    CString list, year, period, extra, symbol;
    {
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        CFinDynamicsPeriod& record = *current_->periods[periodKey];
        year = record.year;
        period = record.period;
        extra = record.extra;
        symbol = current_->symbol;
        for (auto& [key, item] : record.items) {
            if (item->answered) continue;
            CString conceptName = ResolveConcept(item->key);
            if (conceptName.IsEmpty()) {
                item->answered = true;
                item->notAvailable = true;
                continue;
            }
            if (conceptName[0] == L'{') conceptName = conceptName.Mid(1, conceptName.GetLength() - 2);
            item->requestName = conceptName;
            if (!list.IsEmpty()) list += L",";
            list += L"\"" + conceptName + L"\"";
            asked.push_back(item.get());
            if (static_cast<int>(asked.size()) == kFactsPerRequest) break;
        }
    }
    filledList = static_cast<int>(asked.size()) == kFactsPerRequest;
    if (asked.empty()) return FactsOutcome::kNothingAsked;
    CFinDynamicsSimpleRequest request;
    if (!Open(request, true) ||
        !request.RequestFacts(CFinDynamicsSimpleRequest::FactsBody(symbol, list, year, period, extra))) {
        ReportFailedTransfer();
        return FactsOutcome::kFailed;
    }
    if (stopRequested.load()) return FactsOutcome::kFailed;
    ReportConnected();
    if (!request.ReadFactsAnswer()) return FactsOutcome::kFailed;
    CSingleLock hold(&quoteSet->GetLock(), TRUE);
    for (CFinDynamicsTidData* item : asked) {
        const CRawQuoteFinDynamicsFact* match = nullptr;
        // Item keys are upper-cased, so a braced name arrives in capitals: names match in any case.
        for (const auto& fact : request.facts)
            if (!match && fact->conceptName.CompareNoCase(item->requestName) == 0) match = fact.get();
        item->answered = true;
        if (!match) {
            item->notAvailable = true;
        } else if (match->numericValue != 0) {
            item->value = match->numericValue;
            item->isNumeric = true;
        } else {
            item->text = match->factValue;
            item->isNumeric = false;
        }
    }
    return FactsOutcome::kAnswered;
}

bool CStreamingThreadFinDynamics::RequestFacts() {
    std::vector<std::wstring> periodKeys;
    {
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        for (const auto& [key, period] : current_->periods) periodKeys.push_back(key);
    }
    bool answered = false;
    // A period with more items than one request takes is asked again for the rest; a failed or
    // unreadable answer ends the step for this pass, so the same concepts are not asked without end.
    bool more = true;
    while (more && !stopRequested.load()) {
        more = false;
        for (const std::wstring& key : periodKeys) {
            bool filled = false;
            const FactsOutcome outcome = RequestPeriodFacts(key, filled);
            if (outcome == FactsOutcome::kFailed) {
                more = false;
                break;
            }
            if (outcome == FactsOutcome::kAnswered) answered = true;
            if (filled) more = true;
        }
    }
    if (stopRequested.load()) return answered;
    CSingleLock hold(&quoteSet->GetLock(), TRUE);
    current_->inFetch = false;
    current_->estimatesPending = false;
    current_->needsFetch = false;
    current_ = nullptr;
    return answered;
}
