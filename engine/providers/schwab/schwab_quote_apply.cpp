#include "engine/providers/schwab/schwab_quote_apply.h"

#include "engine/quotes/quote2.h"

namespace {

CQuote2* Find(const CSchwabQuoteMap& quotes, const CString& symbol) {
    if (symbol.IsEmpty()) return nullptr;
    auto found = quotes.find(symbol);
    return found == quotes.end() ? nullptr : found->second;
}

template <typename Record>
bool Apply(const Record& record, bool (CQuote2::*update)(const Record&), const CString& symbol,
           const CSchwabQuoteMap& quotes, std::vector<CString>* answered) {
    CQuote2* quote = Find(quotes, symbol);
    if (!quote) return false;
    if (answered) answered->push_back(symbol);
    return (quote->*update)(record);
}

template <typename Record>
bool ReadAndApply(bool (CQuote2::*update)(const Record&), CJsonItem& item, SchwabQuoteSource source,
                  const CSchwabQuoteMap& quotes, std::vector<CString>* answered) {
    const Record record(item, source);
    return Apply(record, update, record.symbol.value, quotes, answered);
}

}  // namespace

bool ApplySchwabQuote(std::int32_t assetKind, CJsonItem& item, SchwabQuoteSource source,
                      const CSchwabQuoteMap& quotes, std::vector<CString>* answered) {
    switch (assetKind) {
        case kSchwabEquity:
            return ReadAndApply(&CQuote2::UpdateFromSchwabEquity, item, source, quotes, answered);
        case kSchwabOption:
            return ReadAndApply(&CQuote2::UpdateFromSchwabOption, item, source, quotes, answered);
        case kSchwabFuture: {
            const CRawQuoteSchwabFuture record(item, source);
            bool changed =
                Apply(record, &CQuote2::UpdateFromSchwabFuture, record.symbol.value, quotes, answered);
            if (record.product.value != record.symbol.value &&
                Apply(record, &CQuote2::UpdateFromSchwabFuture, record.product.value, quotes, answered))
                changed = true;
            return changed;
        }
        case kSchwabForex:
            return ReadAndApply(&CQuote2::UpdateFromSchwabForex, item, source, quotes, answered);
        case kSchwabFutureOption:
            return ReadAndApply(&CQuote2::UpdateFromSchwabFutureOption, item, source, quotes, answered);
        default:
            return false;
    }
}

std::int32_t SchwabAssetKindOfService(const CString& service) {
    if (service == L"LEVELONE_EQUITIES") return kSchwabEquity;
    if (service == L"LEVELONE_OPTIONS") return kSchwabOption;
    if (service == L"LEVELONE_FUTURES") return kSchwabFuture;
    if (service == L"LEVELONE_FOREX") return kSchwabForex;
    if (service == L"LEVELONE_FUTURES_OPTIONS") return kSchwabFutureOption;
    return -1;
}
