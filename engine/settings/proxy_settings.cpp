#include "engine/settings/proxy_settings.h"

#include <cwchar>

#include "engine/net/web_grab.h"
#include "engine/settings/global_options.h"

void ApplyProxySettings(CWebGrab& grab, const CGlobalOptions* options) {
    namespace ids = jov::options::ids;
    if (!options || options->GetLongOption(ids::kProxyUse) != 1) return;
    grab.m_bUseProxy = true;
    grab.m_strProxyHost = options->GetStringOption(ids::kProxyAddress);
    grab.m_nProxyPort =
        static_cast<DWORD>(std::wcstoul(options->GetStringOption(ids::kProxyPort).GetString(), nullptr, 10));
    // The proxy is only given the user's credentials when the user asked for it.
    if (options->GetLongOption(ids::kProxyUseSecure) == 1) {
        grab.m_strProxyUser = options->GetStringOption(ids::kProxyId);
        grab.m_strProxyPassword = options->GetStringOption(ids::kProxyPassword);
        grab.m_bHasCredentials = true;
    }
}
