#include "engine/historic/intraday/intraday_store_links.h"

#include <memory>
#include <mutex>

#include "engine/database/symbol_period_cache.h"
#include "engine/historic/intraday/intraday_array.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/historic/intraday/intraday_manager_registry.h"
#include "engine/settings/global_options.h"

namespace {
std::mutex gRouteLock;
std::function<void(CRequestArray&)> gRoute;
}  // namespace

void RouteIntradayRequest(CRequestArray& request) {
    std::function<void(CRequestArray&)> route;
    {
        std::lock_guard<std::mutex> guard(gRouteLock);
        route = gRoute;
    }
    if (route) route(request);
}

void RegisterIntradayStore(std::function<void(CRequestArray&)> route) {
    {
        std::lock_guard<std::mutex> guard(gRouteLock);
        gRoute = std::move(route);
    }
    CIntradayStoreLinks links;
    links.makeArray = [](const CString& symbol, int sourceId) -> std::unique_ptr<IQuoteIntradayArray> {
        return std::make_unique<CIntraDayArray>(symbol, sourceId);
    };
    links.findHistory = [](int historicalSourceId, const CString& symbol) -> IQuoteIntradayHistory* {
        return CIntradayManagerRegistry::HandleFor(historicalSourceId, symbol);
    };
    SetIntradayStoreLinks(std::move(links));
    CSymbolPeriodCache::SetIntradayFactory(
        [](std::int32_t number, const CString& symbol, std::int32_t source, CSymbolPeriodCache* cache) {
            return std::make_unique<CIntradayManager>(
                number, symbol, source, CGlobalOptions::GetRealtimeSourceForHistoric(source), cache);
        });
}
