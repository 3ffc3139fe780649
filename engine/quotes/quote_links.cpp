// The registries through which the engine and the streaming threads plug into the quote layer.

#include <map>
#include <mutex>

#include "engine/quotes/quote_engine_links.h"
#include "engine/quotes/quote_stream.h"

namespace {

// Guards both globals below; each function holds it just for its own copy, store or lookup.
std::mutex gLock;
CQuoteEngineLinks gEngineLinks;
std::map<int, QuoteStreamFactory> gStreamClasses;

}  // namespace

// Replaces the whole set of links, so a member left empty in the argument clears the one installed
// before.
void SetQuoteEngineLinks(CQuoteEngineLinks links) {
    std::lock_guard<std::mutex> guard(gLock);
    gEngineLinks = std::move(links);
}

// Returns a copy made under the lock, so callers use the links without holding it and see later
// changes when they ask again.
CQuoteEngineLinks GetQuoteEngineLinks() {
    std::lock_guard<std::mutex> guard(gLock);
    return gEngineLinks;
}

void RegisterQuoteStreamClass(int sourceId, QuoteStreamFactory factory) {
    std::lock_guard<std::mutex> guard(gLock);
    if (factory) {
        gStreamClasses[sourceId] = factory;
    } else {
        gStreamClasses.erase(sourceId);
    }
}

QuoteStreamFactory FindQuoteStreamClass(int sourceId) {
    std::lock_guard<std::mutex> guard(gLock);
    auto found = gStreamClasses.find(sourceId);
    return found == gStreamClasses.end() ? nullptr : found->second;
}
