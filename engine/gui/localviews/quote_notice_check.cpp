/*
 * Lets a window read a quote record only while its set still keeps that same record for the
 * symbol; the call by source name finds the set and leaves the check to ReadQuoteIfCurrent.
 */
#include "engine/gui/localviews/quote_notice_check.h"

#include "engine/gui/global_doc_access.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"

bool ReadQuoteIfCurrent(const CDayQuote& set, const CString& symbol, const CQuote2* record,
                        const std::function<void(CQuote2&)>& read) {
    if (!record || symbol.IsEmpty()) return false;
    // Held through the lookup, the comparison and the callback, so the record stays valid while
    // read uses it; read should therefore be brief.
    CSingleLock guard(&set.GetLock(), TRUE);
    CQuote2* current = set.FindViewRecord(symbol);
    if (current != record) return false;
    if (read) read(*current);
    return true;
}

bool ReadCurrentQuoteRecord(const CString& sourceName, const CString& symbol, const CQuote2* record,
                            const std::function<void(CQuote2&)>& read) {
    CDayQuoteThread* quotes = GetDayQuoteThread(GetGlobalDocument());
    // An empty name would stand for the default source: only a listed name names a set.
    CDayQuote* set = quotes && !sourceName.IsEmpty() ? quotes->FindQuoteSetByName(sourceName) : nullptr;
    return set && ReadQuoteIfCurrent(*set, symbol, record, read);
}
