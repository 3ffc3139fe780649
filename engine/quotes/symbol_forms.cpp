/*
 * Completes and classifies symbol texts purely by their length and characters, without looking
 * anything up.
 */
#include "engine/quotes/symbol_forms.h"

CString AddUSExchangeSuffix(const CString& symbol) {
    if (symbol.IsEmpty() || symbol.Find(L'.') >= 0) return symbol;
    return symbol + L".US";
}

int ClassifySymbolType(const CString& symbol) {
    int length = symbol.GetLength();
    if (length == 21 && (symbol[12] == L'C' || symbol[12] == L'P')) return kSymbolKindOption;
    if (length > 0 && symbol[0] == L'/') return length <= 6 ? kSymbolKindFuture : kSymbolKindFutureOption;
    if (length > 0 && symbol[0] == L'.') return kSymbolKindFutureOption;
    if (length == 7 && symbol[3] == L'/') {
        // "EUR/USD" is forex, while "BAC/PRA" has P and R behind the slash and counts as an
        // equity.
        return symbol[4] == L'P' && symbol[5] == L'R' ? kSymbolKindEquity : kSymbolKindForex;
    }
    return kSymbolKindEquity;
}
