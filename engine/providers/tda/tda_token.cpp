#include "engine/providers/tda/tda_token.h"

#include <atomic>
#include <mutex>

#include "engine/core/installed_hook.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "platform/win/monotonic_clock.h"

namespace {

constexpr int kFailureLimit = 30;
constexpr int kStatusLog = 9;
constexpr std::int32_t kOptionRefreshTokenClear = 270;
constexpr std::int32_t kOptionStopRetrying = 280;

CInstalledHook<std::function<bool()>> gRenewer;
std::atomic<int> gFailures{0};
// Held across the whole renewal, request included: a second caller waits and then finds the
// new expiry.
std::mutex gRefreshLock;

}  // namespace

void SetTdaTokenRenewer(std::function<bool()> renewer) { gRenewer.Install(std::move(renewer)); }

int GetTdaRefreshFailures() { return gFailures.load(); }

void ResetTdaRefreshFailures() { gFailures.store(0); }

bool RefreshTDAToken() {
    if (gFailures.load() > kFailureLimit) return false;
    std::lock_guard<std::mutex> lock(gRefreshLock);
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    if (options->GetTdaAccessTokenValidUntil() > jov::MonotonicClock::Seconds()) return true;
    if (options->GetStringOption(kOptionRefreshTokenClear).IsEmpty() ||
        options->GetLongOption(kOptionStopRetrying) != 0)
        return false;
    const std::function<bool()> renewer = gRenewer.Get();
    // No client to ask: nothing was tried, so nothing failed.
    if (!renewer) return false;
    if (renewer()) return true;
    if (gFailures.fetch_add(1) + 1 > kFailureLimit) {
        AddStatusLine(kStatusLog, L"Too many failures - stop retrying.");
        options->SetLongOption(kOptionStopRetrying, 1);
    }
    return false;
}
