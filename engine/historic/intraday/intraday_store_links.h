#pragma once
// Connects the intraday store to the quote layer and the historic databases: from then on a
// quote that records intraday data keeps a tick ring of this store, and each historic
// database's period cache keeps an intraday manager per symbol.

#include <functional>

class CRequestArray;

// `route` answers a request as the engine's router does (the intraday managers ask for live
// quotes through it).
void RegisterIntradayStore(std::function<void(CRequestArray&)> route = {});
// Through the router registered; nothing while none is.
void RouteIntradayRequest(CRequestArray& request);
