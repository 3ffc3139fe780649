#include "engine/streaming/quote_batch.h"

#include "engine/net/url_encode.h"
#include "engine/quotes/quote2.h"

CString EncodeStreamSymbol(const CString& symbol, bool keepSlash) {
    CString encoded = UrlEncodePathSegment(symbol);
    if (keepSlash) encoded.Replace(L"%2F", L"/");
    return encoded;
}

CQuoteBatch NextQuoteBatch(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols,
                           bool keepSlash) {
    CQuoteBatch batch;
    for (; next < quotes.size() && batch.count < maxSymbols; ++next) {
        CQuote2* quote = quotes[next];
        if (quote->GetStatus() == kQuoteStatusNotFound || quote->removed.load()) continue;
        const CString& symbol = quote->GetSymbol();
        batch.quotes[symbol] = quote;
        if (batch.count == 0) {
            batch.first = symbol;
        } else {
            if (batch.count > 1) batch.others += L",";
            batch.others += EncodeStreamSymbol(symbol, keepSlash);
        }
        ++batch.count;
    }
    return batch;
}
