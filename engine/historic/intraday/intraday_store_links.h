#pragma once
// Connects the intraday store to the quote layer: from then on a quote that records intraday
// data keeps a tick ring of this store.

void RegisterIntradayStore();
