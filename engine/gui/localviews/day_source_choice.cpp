/*
 * Chooses a starting source and symbol by looking into quote sets reached through a lookup that
 * the caller passes in. The two choosers depend only on that lookup and the source list;
 * FindEngineQuoteSet is the lookup that goes to the engine's thread.
 */
#include "engine/gui/localviews/day_source_choice.h"

#include "engine/gui/global_doc_access.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"

namespace {

// An unknown name (negative id), an empty lookup, a missing set and a set without symbols all
// count as holding nothing.
bool HoldsRecords(const CSourceList& sources, const CString& name, const QuoteSetLookup& findSet) {
    const int sourceId = sources.GetSourceId(name);
    const CDayQuote* set = sourceId < 0 || !findSet ? nullptr : findSet(sourceId);
    return set && set->GetSymbolCount() > 0;
}

}  // namespace

CString StartingDaySource(const CSourceList& sources, std::initializer_list<CString> preferred,
                          const QuoteSetLookup& findSet) {
    for (const CString& name : preferred)
        if (HoldsRecords(sources, name, findSet)) return name;
    for (const CSourceList::Entry& entry : sources)
        if (HoldsRecords(sources, entry.name, findSet)) return entry.name;
    // This name has not been found in the list and may itself be empty; with no preferred names
    // the result is empty.
    return preferred.size() > 0 ? *preferred.begin() : CString();
}

CString FirstQuotedSymbol(const CSourceList& sources, const CString& sourceName,
                          const QuoteSetLookup& findSet) {
    const int sourceId = sources.GetSourceId(sourceName);
    CDayQuote* set = sourceId < 0 || !findSet ? nullptr : findSet(sourceId);
    if (!set) return CString();
    // Held until the symbol has been copied into the returned string, since the records belong to
    // a set that is in live use.
    CSingleLock guard(&set->GetLock(), TRUE);
    const std::vector<CQuote2*>& records = set->GetOrderedRecords();
    return records.empty() ? CString() : records.front()->GetSymbol();
}

CDayQuote* FindEngineQuoteSet(int sourceId) {
    CDayQuoteThread* quotes = GetDayQuoteThread(GetGlobalDocument());
    return quotes ? quotes->FindQuoteSet(sourceId) : nullptr;
}
