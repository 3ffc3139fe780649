/*
 * Keeps a broker's account data in two lists: current_, which readers share, and pending_, which
 * is swapped in once a refresh succeeds. BeginAccountRequest opens a round by setting busy, then
 * FinishAccountRefresh completes it or AbandonAccountRefresh drops it; both do nothing outside an
 * open round. After a swap, each position's symbol goes to the process-wide snapshot callback,
 * which is set through SetQuoteSnapshotRequest.
 */
#include "engine/brokers/source_info_base.h"

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"

namespace {

std::mutex gSnapshotLock;
QuoteSnapshotRequest gSnapshotRequest;

// Returns a copy, so the callback runs without gSnapshotLock held and may take its time.
QuoteSnapshotRequest SnapshotRequest() {
    std::lock_guard guard(gSnapshotLock);
    return gSnapshotRequest;
}

struct CacheFileRow {
    const wchar_t* pattern;
    const wchar_t* folder;
};
// A row's place is its index in cacheFiles_, so reordering rows changes which file an index names.
constexpr CacheFileRow kCacheFiles[CSourceInfoBase::kCacheFileCount] = {
    {L"UserPositions.json", L"Accounts"},   {L"Accounts.json", L"Accounts"},
    {L"UserBalances.json", L"Accounts"},    {L"UserProfile.json", L"Accounts"},
    {L"AccountNumbers.json", L"Accounts"},  {L"OptionExpirations.json", L"Options"},
    {L"Transactions_%s.json", L"Accounts"}, {L"WSEvent.json", L"Accounts"},
    {L"Intraday_%s.json", L"Intraday"},
};
constexpr std::int32_t kCacheFileSource = 1037;

}  // namespace

void SetQuoteSnapshotRequest(QuoteSnapshotRequest request) {
    std::lock_guard guard(gSnapshotLock);
    gSnapshotRequest = std::move(request);
}

// Both lists exist from the start, so GetCurrentAccounts gives an empty list and not null before
// the first refresh.
CSourceInfoBase::CSourceInfoBase(std::int32_t sourceId)
    : sourceId_(sourceId),
      current_(std::make_shared<CAccountList>(sourceId)),
      pending_(std::make_unique<CAccountList>(sourceId)) {
    for (int i = 0; i < kCacheFileCount; ++i)
        cacheFiles_[i] =
            CDataRequestKind(kCacheFileSource, kCacheFiles[i].pattern, kCacheFiles[i].folder, {}, 1);
}

// The id of the option that switches account requests on for a broker. 0 means the source has
// none, and BeginAccountRequest then does nothing.
std::int32_t CSourceInfoBase::AccountOptionOf(std::int32_t sourceId) {
    switch (sourceId) {
        case 3:
            return 443;
        case 8:
            return 447;
        case 13:
            return 414;
        case 14:
            return 429;
        default:
            return 0;
    }
}

int CSourceInfoBase::StatusLogOf(std::int32_t sourceId) {
    switch (sourceId) {
        case 3:
            return 3;
        case 8:
            return 8;
        case 13:
            return 22;
        case 14:
            return 11;
        default:
            return 0;
    }
}

// The line is dropped when the source has no status log.
void CSourceInfoBase::AddStatusLine(const CString& text) const {
    if (CStatusItem* log = GetStatusLog(StatusLogOf(sourceId_))) log->AddLine(text, true);
}

std::shared_ptr<CAccountList> CSourceInfoBase::GetCurrentAccounts() const {
    std::lock_guard guard(listLock_);
    return current_;
}

void CSourceInfoBase::BeginAccountRequest() {
    const std::int32_t option = AccountOptionOf(sourceId_);
    if (option == 0) return;
    CGlobalOptions* options = GetGlobalOptions();
    // The option must be exactly 1, and a round already open is left to run.
    if (!options || options->GetLongOption(option) != 1 || busy.load()) return;
    // refreshed is cleared before busy is set, so a new round is never seen with the last round's
    // result.
    refreshed.store(false);
    busy.store(true);
    dataReady.store(false);
    AddStatusLine(L"Initialize Account Request");
}

void CSourceInfoBase::AbandonAccountRefresh(const CString& reason) {
    if (!busy.load() || refreshed.load()) return;
    // Drops whatever was partly collected, while readers keep the current list.
    pending_ = std::make_unique<CAccountList>(sourceId_);
    busy.store(false);
    AddStatusLine(L"Account Data refresh failed: " + reason);
}

bool CSourceInfoBase::FinishAccountRefresh() {
    if (!busy.load() || refreshed.load()) return false;
    if (!RequestAccountData()) {
        // The current list keeps the last good data; the next call tries again.
        AddStatusLine(L"Account Data refresh failed");
        return false;
    }
    // Takes over the filled list; pending_ is null after the move and gets a fresh list for the
    // next round.
    std::shared_ptr<CAccountList> installed(std::move(pending_));
    pending_ = std::make_unique<CAccountList>(sourceId_);
    {
        std::lock_guard guard(listLock_);
        // The previous list is freed when its last reader lets it go.
        current_.swap(installed);
    }
    // Runs after the swap and outside the locks, because each call sends requests that may
    // themselves ask for the current list.
    if (QuoteSnapshotRequest request = SnapshotRequest()) {
        const std::shared_ptr<CAccountList> current = GetCurrentAccounts();
        for (int a = 0; a < current->CountAccounts(); ++a) {
            const CAccountInfo* account = current->AccountAt(a);
            for (int p = 0; p < account->CountPositions(); ++p)
                request(sourceId_, account->PositionAt(p)->symbol);
        }
    }
    // Lets go of the previous list before the new data is announced.
    installed.reset();
    dataReady.store(true);
    refreshed.store(true);
    // busy is cleared last, so a new round cannot begin until the other flags are set.
    busy.store(false);
    AddStatusLine(L"Account Data refreshed");
    return true;
}
