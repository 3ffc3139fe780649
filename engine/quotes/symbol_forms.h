#pragma once
// The symbol forms that decide under which key a quote set keeps a record and how a record
// reads its own symbol: the EODHD form of a bare symbol and the asset kind of a Schwab symbol
// (Interactive Brokers contract texts are common/helpers/contract_text.h, which the companion
// shares). The streaming, provider and broker code that speaks these forms uses the same
// functions.

#include "platform/win/cstring.h"

// The symbol with ".US" appended when it is not empty and holds no "."; else unchanged.
CString AddUSExchangeSuffix(const CString& symbol);

// Asset kinds of a Schwab symbol.
inline constexpr int kSymbolKindEquity = 0;
inline constexpr int kSymbolKindOption = 1;
inline constexpr int kSymbolKindFuture = 2;
inline constexpr int kSymbolKindForex = 3;
inline constexpr int kSymbolKindFutureOption = 4;

// 1 for the 21-character option form (C or P at position 12); 2 for "/" and at most 6
// characters, 4 for longer "/" texts and for a leading "."; 3 for 7 characters with "/" at
// position 3 unless "PR" follows it; else 0.
int ClassifySymbolType(const CString& symbol);
