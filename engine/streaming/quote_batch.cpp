#include "engine/streaming/quote_batch.h"

#include "engine/net/url_encode.h"
#include "engine/quotes/quote2.h"

CString EncodeStreamSymbol(const CString& symbol, bool keepSlash) {
    CString encoded = UrlEncodePathSegment(symbol);
    if (keepSlash) encoded.Replace(L"%2F", L"/");
    return encoded;
}

void NextBatchRecords(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols,
                      std::vector<CQuote2*>& records) {
    records.clear();
    for (; next < quotes.size() && static_cast<int>(records.size()) < maxSymbols; ++next) {
        CQuote2* quote = quotes[next];
        if (quote->GetStatus() == kQuoteStatusNotFound || quote->removed.load()) continue;
        records.push_back(quote);
    }
}

CQuoteBatch MakeQuoteBatch(const std::vector<CQuote2*>& records, bool keepSlash) {
    CQuoteBatch batch;
    for (CQuote2* quote : records) {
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

CQuoteBatch NextQuoteBatch(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols,
                           bool keepSlash) {
    std::vector<CQuote2*> records;
    NextBatchRecords(quotes, next, maxSymbols, records);
    return MakeQuoteBatch(records, keepSlash);
}
