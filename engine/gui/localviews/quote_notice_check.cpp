#include "engine/gui/localviews/quote_notice_check.h"

#include "engine/quotes/day_quote.h"
#include "platform/win/single_lock.h"

bool ReadQuoteIfCurrent(const CDayQuote& set, const CString& symbol, const CQuote2* record,
                        const std::function<void(const CQuote2&)>& read) {
    if (!record || symbol.IsEmpty()) return false;
    CSingleLock guard(&set.GetLock(), TRUE);
    const CQuote2* current = set.Find(set.ViewKey(symbol));
    if (current != record) return false;
    read(*current);
    return true;
}
