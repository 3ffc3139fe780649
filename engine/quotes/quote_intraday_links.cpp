#include "engine/quotes/quote_intraday_links.h"

#include <mutex>

namespace {

std::mutex gLinksLock;
CIntradayStoreLinks gLinks;

}  // namespace

void SetIntradayStoreLinks(CIntradayStoreLinks links) {
    std::lock_guard<std::mutex> guard(gLinksLock);
    gLinks = std::move(links);
}

std::unique_ptr<IQuoteIntradayArray> MakeIntradayArray(const CString& symbol, int sourceId) {
    std::lock_guard<std::mutex> guard(gLinksLock);
    return gLinks.makeArray ? gLinks.makeArray(symbol, sourceId) : nullptr;
}

IQuoteIntradayHistory* FindIntradayHistory(int historicalSourceId, const CString& symbol) {
    std::lock_guard<std::mutex> guard(gLinksLock);
    return gLinks.findHistory ? gLinks.findHistory(historicalSourceId, symbol) : nullptr;
}
