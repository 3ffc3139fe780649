#pragma once
// CoinMarketCap's source as the engine starts it: the streaming thread of the listings (2).

void RegisterCoinMarketCapSources();
