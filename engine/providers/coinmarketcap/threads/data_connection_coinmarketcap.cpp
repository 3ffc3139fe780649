#include "engine/providers/coinmarketcap/threads/data_connection_coinmarketcap.h"

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/providers/coinmarketcap/coinmarketcap_listings_client.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kMsgProgress = WM_USER + 4;  // 1028
constexpr LPARAM kDataReceived = 2;
// The key state the listings client leaves after the service refused the key.
constexpr std::int32_t kKeyRejected = 2;

bool KeyRejected() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetCoinMarketCapKeyState() == kKeyRejected;
}

}  // namespace

CDataConnectionCoinmarketcap::CDataConnectionCoinmarketcap(CListingsPassOwner owner)
    : CDataConnection(nullptr), passOwner_(owner) {}

bool CDataConnectionCoinmarketcap::RequestListings(CDayQuote* quoteSet) {
    if (passOwner_.stopRequested && passOwner_.stopRequested->load()) return false;
    CCurlCoinMarketCap client(quoteSet);
    const bool fetched = client.FetchAllListings();
    if (fetched) changed = true;
    Report(fetched);
    return true;
}

void CDataConnectionCoinmarketcap::Report(bool fetched) const {
    CStatusItem* log = GetStatusLog(passOwner_.sourceId);
    if (!fetched) {
        // The key itself is never logged, only that the service refused it.
        if (log) log->AddLine(KeyRejected() ? L"Connection Failed - Bad Token" : L"Connection Failed", true);
        return;
    }
    if (log) log->AddLine(L"Connection OK", true);
    if (passOwner_.notifyWindow) ::PostMessage(passOwner_.notifyWindow, kMsgProgress, 0, kDataReceived);
}
