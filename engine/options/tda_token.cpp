#include "engine/options/tda_token.h"

#include <mutex>

#include "engine/options/global_options.h"
#include "platform/win/clock.h"

namespace {

std::mutex gRenewerLock;
std::function<bool()> gRenewer;

}  // namespace

void SetTdaTokenRenewer(std::function<bool()> renewer) {
    std::lock_guard<std::mutex> lock(gRenewerLock);
    gRenewer = std::move(renewer);
}

bool RefreshTDAToken() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    if (options->GetTdaAccessTokenValidUntil() > jov::Clock::OleNow()) return true;
    std::function<bool()> renewer;
    {
        std::lock_guard<std::mutex> lock(gRenewerLock);
        renewer = gRenewer;
    }
    return renewer && renewer();
}
