#pragma once
// Connects the intraday store to the quote layer and the historic databases: from then on a
// quote that records intraday data keeps a tick ring of this store, and each historic
// database's period cache keeps an intraday manager per symbol.

void RegisterIntradayStore();
