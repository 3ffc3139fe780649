#include "engine/providers/stockwatch/stockwatch_host.h"

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

CString StockwatchAddress() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(jov::options::ids::kStockwatchHost) : CString();
}

CString HostOfAddress(const CString& address) {
    CString host = address;
    const int scheme = host.Find(L"://");
    if (scheme >= 0) host = host.Mid(scheme + 3);
    const int slash = host.Find(L'/');
    return slash >= 0 ? host.Left(slash) : host;
}
