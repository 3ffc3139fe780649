#include "engine/providers/tda/raw_quote_tda_equity.h"

#include "engine/core/json_item.h"

namespace {

struct NumberKey {
    const wchar_t* streamer;
    const wchar_t* rest;
    CTDANumber CRawQuoteTDAEquity::*member;
    bool integer;
};

struct TextKey {
    const wchar_t* streamer;
    const wchar_t* rest;
    CRawQuoteCString CRawQuoteTDAEquity::*member;
};

constexpr NumberKey kNumbers[] = {
    {L"1", L"bidPrice", &CRawQuoteTDAEquity::bidPrice, false},
    {L"2", L"askPrice", &CRawQuoteTDAEquity::askPrice, false},
    {L"3", L"lastPrice", &CRawQuoteTDAEquity::lastPrice, false},
    {L"4", L"bidSize", &CRawQuoteTDAEquity::bidSize, false},
    {L"5", L"askSize", &CRawQuoteTDAEquity::askSize, false},
    {L"8", L"totalVolume", &CRawQuoteTDAEquity::totalVolume, true},
    {L"9", L"lastSize", &CRawQuoteTDAEquity::lastSize, false},
    {L"51", L"tradeTimeInLong", &CRawQuoteTDAEquity::tradeTimeMillis, false},
    {L"12", L"highPrice", &CRawQuoteTDAEquity::highPrice, false},
    {L"13", L"lowPrice", &CRawQuoteTDAEquity::lowPrice, false},
    {L"15", L"closePrice", &CRawQuoteTDAEquity::closePrice, false},
    {L"24", L"volatility", &CRawQuoteTDAEquity::volatility, false},
    {L"28", L"openPrice", &CRawQuoteTDAEquity::openPrice, false},
    {L"29", L"netChange", &CRawQuoteTDAEquity::netChange, false},
    {L"30", L"52WkHigh", &CRawQuoteTDAEquity::high52, false},
    {L"31", L"52WkLow", &CRawQuoteTDAEquity::low52, false},
    {L"32", L"peRatio", &CRawQuoteTDAEquity::peRatio, false},
    {L"33", L"divAmount", &CRawQuoteTDAEquity::dividendAmount, false},
    {L"34", L"divYield", &CRawQuoteTDAEquity::dividendYield, false},
    {L"37", L"nAV", &CRawQuoteTDAEquity::netAssetValue, false},
};

constexpr TextKey kTexts[] = {
    {L"key", nullptr, &CRawQuoteTDAEquity::key},
    {L"0", L"symbol", &CRawQuoteTDAEquity::symbol},
    {L"16", L"exchange", &CRawQuoteTDAEquity::exchangeCode},
    {L"25", L"description", &CRawQuoteTDAEquity::description},
    {L"40", L"divDate", &CRawQuoteTDAEquity::dividendDate},
};

const wchar_t* KeyOf(bool streamer, const wchar_t* streamerKey, const wchar_t* restKey) {
    return streamer ? streamerKey : restKey;
}

}  // namespace

void CRawQuoteTDAEquity::Read(CJsonItem& item, bool streamer) {
    for (; item.hasCurrent; item.Next()) {
        bool matched = false;
        for (const NumberKey& number : kNumbers) {
            const wchar_t* name = KeyOf(streamer, number.streamer, number.rest);
            if (!name || !item.IsNamed(name)) continue;
            matched = true;
            CTDANumber& target = this->*number.member;
            if (target.present) break;
            target.present = true;
            bool isNull = false;
            target.value = number.integer ? static_cast<double>(item.GetInt(isNull)) : item.GetDouble(isNull);
            target.isNull = isNull;
            break;
        }
        if (matched) continue;
        for (const TextKey& text : kTexts) {
            const wchar_t* name = KeyOf(streamer, text.streamer, text.rest);
            if (!name || !item.IsNamed(name)) continue;
            matched = true;
            (this->*text.member).ReadFirst(item);
            break;
        }
        if (!matched) JsonReadOptionalBool(item, streamer ? L"18" : L"shortable", shortable);
    }
    symbol.text.MakeUpper();
    if (description.present && description.text == L"Symbol not found") notFound = true;
}

void CRawQuoteTDAEquity::ReadStreamerItem(CJsonItem& item) {
    Read(item, true);
    NormalizeKey();
}

void CRawQuoteTDAEquity::ReadQuoteObject(CJsonItem& item) { Read(item, false); }

void CRawQuoteTDAEquity::NormalizeKey() {
    CString& text = key.text;
    const int n = text.GetLength();
    if (n <= 2 || text[0] == L'$') return;
    if (text[n - 2] == L'/') {
        text.SetAt(n - 2, L'.');
    } else if (text[n - 2] == L'p') {
        text.SetAt(n - 2, L'-');
    } else if (text[n - 1] == L'r') {
        text.SetAt(n - 2, L'^');
    } else if (n >= 3 && text.Right(3) == L"/WS") {
        text = text.Left(n - 3) + L"+";
    } else if (text[n - 1] == L'p') {
        text.SetAt(n - 1, L'-');
    } else {
        return;
    }
    key.present = true;
}

CString CRawQuoteTDAEquity::GetExchangeName() const {
    if (exchangeCode.text.IsEmpty()) return CString();
    const wchar_t code = exchangeCode.text[0];
    switch (code) {
        case L'n': return L"NYSE";
        case L'q': return L"NASDAQ";
        case L'a': return L"AMEX";
        case L'p': return L"Pacific";
        case L'u': return L"OTCBB";
        case L'9': return L"Pink Sheet";
        case L'm': return L"Mutual Fund";
        case L'x': return L"Index";
        case L'g': return L"Amex Index";
        case L'?': return L"?";
        case L'z': return L"??";
        default: {
            const wchar_t single[2] = {code, 0};
            return CString(single);
        }
    }
}
