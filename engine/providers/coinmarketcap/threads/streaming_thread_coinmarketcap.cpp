#include "engine/providers/coinmarketcap/threads/streaming_thread_coinmarketcap.h"

#include "engine/core/status_logs.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/curl_single.h"
#include "engine/providers/coinmarketcap/threads/data_connection_coinmarketcap.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadCoinmarketcap, CIntervalStreamingThread)

namespace {

constexpr std::int32_t kOptionPaused = 42;
// Set by the GUI while the engine's last provider request failed.
constexpr std::int32_t kOptionLastRequestFailed = 43;

enum KeyState : std::int32_t { kNoKey = 0, kKeyPresent = 1, kKeyRejected = 2 };

std::int32_t KeyState() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetCoinMarketCapKeyState() : kNoKey;
}

}  // namespace

void CStreamingThreadCoinmarketcap::RunPass() {
    if (stopRequested.load() && !passRunning) {
        stopDone = true;
        return;
    }
    // Without a key nothing is asked of anyone: the cells learn so whatever other providers did.
    if (!passRunning && KeyState() == kNoKey) SetNotServing(kNotSubscribed);
    if (passRunning || LongOption(kOptionLastRequestFailed) == 1 ||
        (LongOption(kOptionPaused) == 1 && !updateInterval.woken.load()))
        return;
    CStreamingThread::RunPass();
    passRunning = true;
    switch (KeyState()) {
        case kKeyPresent:
            SetNotServing(0);
            jov::net::TakeUnreachablePeerNote();
            FetchListings();
            FollowProvider(jov::net::TakeUnreachablePeerNote());
            // The service may have refused the key in this very pass.
            if (KeyState() == kKeyRejected) SetNotServing(kNotAvailable);
            break;
        case kNoKey:
            ShowTokenNotice(L"No CoinMarketCap Token");
            SetNotServing(kNotSubscribed);
            break;
        default:
            ShowTokenNotice(L"CoinMarketCap Token Error");
            SetNotServing(kNotAvailable);
            break;
    }
    passRunning = false;
    if (stopRequested.load()) stopDone = true;
}

void CStreamingThreadCoinmarketcap::FetchListings() {
    bool any = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        any = !symbolLists.m_quoteMap.empty();
    }
    if (!any || !quoteSet) return;
    if (updateInterval.SecondsSinceLastRun() <= kMinimumGapSeconds) return;
    updateInterval.forced = false;
    // A request that hangs is given up well before the next pass.
    const CTransferBoundScope bound(updateInterval.TransferBound());
    CDataConnectionCoinmarketcap connection(CListingsPassOwner{&stopRequested, notifyWindow, sourceId});
    if (!connection.RequestListings(quoteSet)) return;
    // A failed fetch leaves the last run as it was, so the next pass after 120 s tries again.
    if (connection.changed) {
        updateInterval.MarkRun();
        updateInterval.woken = false;
        Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
    }
}

void CStreamingThreadCoinmarketcap::ShowTokenNotice(const wchar_t* text) {
    if (tokenNoticeShown) return;
    tokenNoticeShown = true;
    AddStatusLine(sourceId, text);
}
