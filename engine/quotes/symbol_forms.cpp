#include "engine/quotes/symbol_forms.h"

#include <array>

#include "engine/core/text_helpers.h"

ContractTextParts SplitContractText(const CString& text) {
    ContractTextParts parts;
    parts.Currency = L"USD";
    parts.RawExchange = L"SMART";
    parts.SecType = L"STK";

    int open = text.Find(L'[');
    if (open < 0) {
        parts.Symbol = text;
    } else {
        parts.Symbol = text.Left(open);
        int firstComma = text.Find(L',');
        if (firstComma < 0 || firstComma <= 1) {
            // No item list: everything inside the brackets is the exchange.
            CString inside =
                text.GetLength() - open - 2 > 0 ? text.Mid(open + 1, text.GetLength() - open - 2) : CString();
            if (!inside.IsEmpty()) parts.RawExchange = inside;
        } else {
            CString exchange = firstComma > open ? text.Mid(open + 1, firstComma - open - 1) : CString();
            if (!exchange.IsEmpty()) parts.RawExchange = exchange;
            int restLength = text.GetLength() - firstComma - 2;
            CString rest = restLength > 0 ? text.Mid(firstComma + 1, restLength) : CString();
            int second = rest.Find(L',');
            if (second < 0) {
                if (!rest.IsEmpty()) parts.SecType = rest;
            } else {
                if (second > 0) parts.SecType = rest.Left(second);
                CString tail = rest.Mid(second + 1);
                int third = tail.Find(L',');
                CString currency = third < 0 ? tail : tail.Left(third);
                if (!currency.IsEmpty()) parts.Currency = currency;
            }
        }
    }

    std::array<CString*, 5> normalized = {&parts.Symbol, &parts.Text, &parts.Currency, &parts.RawExchange,
                                          &parts.SecType};
    std::array<CString, 5> values;
    for (size_t i = 0; i < values.size(); ++i) values[i] = *normalized[i];
    NormalizeContractParts(values);
    for (size_t i = 0; i < values.size(); ++i) *normalized[i] = values[i];

    parts.Text =
        parts.Symbol + L"[" + parts.RawExchange + L"," + parts.SecType + L"," + parts.Currency + L"]";
    int ampersand = parts.RawExchange.Find(L'&');
    if (ampersand < 0) {
        parts.Exchange = parts.RawExchange;
    } else {
        parts.Exchange = parts.RawExchange.Left(ampersand);
        parts.PrimaryExchange = parts.RawExchange.Mid(ampersand + 1);
    }
    return parts;
}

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
        return symbol[4] == L'P' && symbol[5] == L'R' ? kSymbolKindEquity : kSymbolKindForex;
    }
    return kSymbolKindEquity;
}
