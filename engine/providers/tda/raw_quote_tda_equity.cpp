#include "engine/providers/tda/raw_quote_tda_equity.h"

#include "engine/core/json_item.h"

namespace {

using Equity = CRawQuoteTDAEquity;
constexpr CTDANumberKey<Equity> kEquityNumbers[] = {
    {L"1", L"bidPrice", &Equity::bidPrice, false},
    {L"2", L"askPrice", &Equity::askPrice, false},
    {L"3", L"lastPrice", &Equity::lastPrice, false},
    {L"4", L"bidSize", &Equity::bidSize, false},
    {L"5", L"askSize", &Equity::askSize, false},
    {L"8", L"totalVolume", &Equity::totalVolume, true},
    {L"9", L"lastSize", &Equity::lastSize, false},
    {L"51", L"tradeTimeInLong", &Equity::tradeTimeMillis, false},
    {L"12", L"highPrice", &Equity::highPrice, false},
    {L"13", L"lowPrice", &Equity::lowPrice, false},
    {L"15", L"closePrice", &Equity::closePrice, false},
    {L"24", L"volatility", &Equity::volatility, false},
    {L"28", L"openPrice", &Equity::openPrice, false},
    {L"29", L"netChange", &Equity::netChange, false},
    {L"30", L"52WkHigh", &Equity::high52, false},
    {L"31", L"52WkLow", &Equity::low52, false},
    {L"32", L"peRatio", &Equity::peRatio, false},
    {L"33", L"divAmount", &Equity::dividendAmount, false},
    {L"34", L"divYield", &Equity::dividendYield, false},
    {L"37", L"nAV", &Equity::netAssetValue, false},
};
constexpr CTDATextKey<Equity> kEquityTexts[] = {
    {L"key", nullptr, &Equity::key},
    {L"0", L"symbol", &Equity::symbol},
    {L"16", L"exchange", &Equity::exchangeCode},
    {L"25", L"description", &Equity::description},
    {L"40", L"divDate", &Equity::dividendDate},
};
constexpr CTDAFlagKey<Equity> kEquityFlags[] = {{L"18", L"shortable", &Equity::shortable}};

using Option = CRawQuoteTDAOption;
constexpr CTDANumberKey<Option> kOptionNumbers[] = {
    {L"2", L"bidPrice", &Option::bidPrice, false},
    {L"3", L"askPrice", &Option::askPrice, false},
    {L"4", L"lastPrice", &Option::lastPrice, false},
    {L"5", L"highPrice", &Option::highPrice, false},
    {L"6", L"lowPrice", &Option::lowPrice, false},
    {L"7", L"closePrice", &Option::closePrice, false},
    {L"8", L"totalVolume", &Option::totalVolume, false},
    {L"9", L"openInterest", &Option::openInterest, false},
    {L"10", L"volatility", &Option::volatility, false},
    {nullptr, L"tradeTimeInLong", &Option::tradeTimeMillis, false},
    {L"12", nullptr, &Option::tradeTimeSeconds, false},
    {L"15", nullptr, &Option::tradeDay, true},
    {L"19", L"openPrice", &Option::openPrice, false},
    {L"20", L"bidSize", &Option::bidSize, false},
    {L"21", L"askSize", &Option::askSize, false},
    {L"22", L"lastSize", &Option::lastSize, false},
    {L"23", L"netChange", &Option::netChange, false},
    {L"24", L"strikePrice", &Option::strikePrice, false},
    {L"31", L"daysToExpiration", &Option::daysToExpiration, true},
    {L"32", L"delta", &Option::delta, false},
    {L"33", L"gamma", &Option::gamma, false},
    {L"34", L"theta", &Option::theta, false},
    {L"35", L"vega", &Option::vega, false},
    {L"36", L"rho", &Option::rho, false},
};
constexpr CTDATextKey<Option> kOptionTexts[] = {
    {L"key", nullptr, &Option::key},
    {L"0", L"symbol", &Option::symbol},
    {L"1", L"description", &Option::description},
    {L"assetType", L"assetType", &Option::assetType},
    {L"cusip", L"cusip", &Option::cusip},
};

using Future = CRawQuoteTDAFuture;
constexpr CTDANumberKey<Future> kFutureNumbers[] = {
    {L"1", L"bidPriceInDouble", &Future::bidPrice, false},
    {L"2", L"askPriceInDouble", &Future::askPrice, false},
    {L"3", L"lastPriceInDouble", &Future::lastPrice, false},
    {L"4", L"bidSizeInLong", &Future::bidSize, false},
    {L"5", L"askSizeInLong", &Future::askSize, false},
    {L"8", L"totalVolume", &Future::totalVolume, false},
    {L"9", L"lastSizeInLong", &Future::lastSize, false},
    {L"11", L"tradeTimeInLong", &Future::tradeTimeMillis, false},
    {L"12", L"highPriceInDouble", &Future::highPrice, false},
    {L"13", L"lowPriceInDouble", &Future::lowPrice, false},
    {L"14", L"closePriceInDouble", &Future::closePrice, false},
    {L"18", L"openPriceInDouble", &Future::openPrice, false},
    {L"19", L"changeInDouble", &Future::netChange, false},
    {L"23", L"openInterest", &Future::openInterest, false},
};
constexpr CTDATextKey<Future> kFutureTexts[] = {
    {L"key", nullptr, &Future::key},
    {L"0", L"symbol", &Future::symbol},
    {L"16", L"description", &Future::description},
    {L"21", L"exchangeName", &Future::exchangeName},
};
constexpr CTDANumberKey<Future> kForexNumbers[] = {
    {L"1", L"bidPriceInDouble", &Future::bidPrice, false},
    {L"2", L"askPriceInDouble", &Future::askPrice, false},
    {L"3", L"lastPriceInDouble", &Future::lastPrice, false},
    {L"4", L"bidSizeInLong", &Future::bidSize, false},
    {L"5", L"askSizeInLong", &Future::askSize, false},
    {L"6", L"totalVolume", &Future::totalVolume, false},
    {L"7", L"lastSizeInLong", &Future::lastSize, false},
    {L"9", L"tradeTimeInLong", &Future::tradeTimeMillis, false},
    {L"10", L"highPriceInDouble", &Future::highPrice, false},
    {L"11", L"lowPriceInDouble", &Future::lowPrice, false},
    {L"12", L"closePriceInDouble", &Future::closePrice, false},
    {L"15", L"openPriceInDouble", &Future::openPrice, false},
    {L"16", L"changeInDouble", &Future::netChange, false},
    {L"26", L"52WkHighInDouble", &Future::high52, false},
    {L"27", L"52WkLowInDouble", &Future::low52, false},
};
constexpr CTDATextKey<Future> kForexTexts[] = {
    {L"key", nullptr, &Future::key},
    {L"0", L"symbol", &Future::symbol},
    {L"14", L"description", &Future::description},
    {L"18", L"exchangeName", &Future::exchangeName},
};

}  // namespace

void CRawQuoteTDAEquity::Read(CJsonItem& item, bool streamer) {
    ReadTDAObject<Equity>(item, *this, streamer, kEquityNumbers, kEquityTexts, kEquityFlags);
    symbol.text.MakeUpper();
    notFound = DescribesMissingSymbol(description);
}

void CRawQuoteTDAOption::Read(CJsonItem& item, bool streamer) {
    ReadTDAObject<Option>(item, *this, streamer, kOptionNumbers, kOptionTexts);
    symbol.text.MakeUpper();
    notFound = DescribesMissingSymbol(description);
}

void CRawQuoteTDAFuture::Read(CJsonItem& item, bool streamer) {
    ReadTDAObject<Future>(item, *this, streamer, kFutureNumbers, kFutureTexts);
    symbol.text.MakeUpper();
    notFound = DescribesMissingSymbol(description);
}

void CRawQuoteTDAForex::Read(CJsonItem& item, bool streamer) {
    ReadTDAObject<Future>(item, *this, streamer, kForexNumbers, kForexTexts);
    symbol.text.MakeUpper();
    // A streamer forex item is never marked not found.
    notFound = !streamer && DescribesMissingSymbol(description);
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
        case L'n':
            return L"NYSE";
        case L'q':
            return L"NASDAQ";
        case L'a':
            return L"AMEX";
        case L'p':
            return L"Pacific";
        case L'u':
            return L"OTCBB";
        case L'9':
            return L"Pink Sheet";
        case L'm':
            return L"Mutual Fund";
        case L'x':
            return L"Index";
        case L'g':
            return L"Amex Index";
        case L'?':
            return L"?";
        case L'z':
            return L"??";
        default: {
            const wchar_t single[2] = {code, 0};
            return CString(single);
        }
    }
}
