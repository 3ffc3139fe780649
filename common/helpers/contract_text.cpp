#include "common/helpers/contract_text.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t kNormalizedContractParts = 5;

}  // namespace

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

void NormalizeContractParts(std::span<CString> parts) {
    for (CString& part : parts.first(std::min(parts.size(), kNormalizedContractParts))) {
        part.Trim();
        part.MakeUpper();
    }
}
