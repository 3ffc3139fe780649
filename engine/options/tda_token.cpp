#include "engine/options/tda_token.h"

#include "engine/core/installed_hook.h"
#include "engine/options/global_options.h"
#include "platform/win/clock.h"

namespace {

CInstalledHook<std::function<bool()>> gRenewer;

}  // namespace

void SetTdaTokenRenewer(std::function<bool()> renewer) { gRenewer.Install(std::move(renewer)); }

bool RefreshTDAToken() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    if (options->GetTdaAccessTokenValidUntil() > jov::Clock::OleNow()) return true;
    const std::function<bool()> renewer = gRenewer.Get();
    return renewer && renewer();
}
