#pragma once
// Stockwatch's sources as the engine starts them: the market-day history connection of its US (1007)
// and Canadian (1008) exchanges.

void RegisterStockwatchSources();
