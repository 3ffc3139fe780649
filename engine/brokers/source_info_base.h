#pragma once
// CSourceInfoBase: the account holder of one broker. It keeps the current account list that
// every reader sees and the pending list that a refresh fills; a refresh is begun with
// BeginAccountRequest and finished with FinishAccountRefresh, which runs the broker's
// RequestAccountData and, on success, makes the pending list current.
//
// The current list is shared: a reader takes a reference (GetCurrentAccounts) and keeps the
// list alive while it walks it, so a refresh that replaces the list on another thread never
// frees one that a formula, a rebuild or a grid still walks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/brokers/account_list.h"
#include "engine/brokers/option_chains.h"
#include "engine/net/data_request_kind.h"
#include "engine/settings/broker_info.h"
#include "platform/win/critical_section.h"

class CSourceInfoBase : public CBrokerInfoState {
  public:
    static constexpr int kCacheFileCount = 9;

    explicit CSourceInfoBase(std::int32_t sourceId);
    ~CSourceInfoBase() override = default;
    CSourceInfoBase(const CSourceInfoBase&) = delete;
    CSourceInfoBase& operator=(const CSourceInfoBase&) = delete;

    // Fills the pending list with the broker's accounts; false leaves both lists as they are.
    // Runs on the thread that finishes the refresh. The base has no broker: false.
    virtual bool RequestAccountData() { return false; }

    // Marks the accounts to be fetched again (when the broker's account option is 1 and no
    // refresh is under way) and logs "Initialize Account Request".
    void BeginAccountRequest();
    // Runs a begun refresh; true when this call made the pending list current.
    bool FinishAccountRefresh();
    // Ends a begun refresh that the broker refused: the current list keeps the last good data,
    // what the refresh filled is dropped, the reason is logged, and the next request may begin.
    void AbandonAccountRefresh(const CString& reason);

    // The list that readers walk; held by the caller for as long as it walks it.
    std::shared_ptr<CAccountList> GetCurrentAccounts() const;
    // The list a refresh fills; only the refreshing thread touches it.
    CAccountList& GetPendingAccounts() { return *pending_; }

    std::int32_t GetSourceId() const { return sourceId_; }
    // The broker's account option (443, 447, 414, 429) and status log; 0 for another source.
    static std::int32_t AccountOptionOf(std::int32_t sourceId);
    static int StatusLogOf(std::int32_t sourceId);
    const CDataRequestKind& CacheFile(int index) const { return cacheFiles_[index]; }
    // The broker's option chains by underlying, with the one lock that guards them.
    COptionInfoByRootMap& OptionRoots() { return optionRoots_; }

    std::atomic<bool> dataReady{false};
    std::atomic<bool> refreshed{false};
    std::atomic<bool> busy{false};
    // Taken by the brokers around their sign-in state and token requests.
    CCriticalSection lock;
    std::atomic<bool> signedIn{false};
    std::atomic<bool> pendingCheck{false};
    std::atomic<bool> validityChecked{false};

  protected:
    void AddStatusLine(const CString& text) const;

  private:
    std::int32_t sourceId_;
    mutable std::mutex listLock_;  // guards the current-list pointer, not the list
    std::shared_ptr<CAccountList> current_;
    std::unique_ptr<CAccountList> pending_;
    CDataRequestKind cacheFiles_[kCacheFileCount];
    COptionInfoByRootMap optionRoots_;
};

// Where a refresh sends each position's symbol: into the broker's day-quote set, with its recent
// daily history asked for. Installed by the engine; without it nothing is asked.
using QuoteSnapshotRequest = std::function<void(std::int32_t sourceId, const CString& symbol)>;
void SetQuoteSnapshotRequest(QuoteSnapshotRequest request);

// The Interactive Brokers holder: its handler fills the pending list through its callbacks
// (account values with CAccountInfo::SetIBAccountValue, positions with
// CAccountList::FindPosition) before it finishes the refresh, so the refresh itself asks nothing.
class CIBInfo : public CSourceInfoBase {
  public:
    CIBInfo() : CSourceInfoBase(8) {}
    bool RequestAccountData() override { return true; }
};
