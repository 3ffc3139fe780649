#include "engine/historic/intraday/intraday_store_links.h"

#include <memory>

#include "engine/historic/intraday/intraday_array.h"

void RegisterIntradayStore() {
    CIntradayStoreLinks links;
    links.makeArray = [](const CString& symbol, int sourceId) -> std::unique_ptr<IQuoteIntradayArray> {
        return std::make_unique<CIntraDayArray>(symbol, sourceId);
    };
    SetIntradayStoreLinks(std::move(links));
}
