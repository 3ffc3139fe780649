#pragma once
// The asset class that a symbol's text shows by itself, for the retrievals that ask a provider
// for dividends, splits, statements or option chains, which currencies and coins do not have.

#include "platform/win/cstring.h"

// "forex" for a pair of two currency codes (EURUSD, EUR/USD, EUR-USD); "crypto" for a coin
// quoted in a currency or a coin that coins trade against (BTCUSD, BTC-USD, ETH/USDT); empty for
// any other symbol. Written without a separator a pair has six characters or more, which no
// ticker of a US exchange has (five letters at most), so a share's ticker never reads as a pair.
CString AssetClassOfSymbol(const CString& symbol);
