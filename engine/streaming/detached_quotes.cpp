#include "engine/streaming/detached_quotes.h"

#include <algorithm>

#include "engine/net/stream_symbol_lists.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/single_lock.h"

int RemoveDetachedQuotes(CStreamSymbolLists& lists, CStreamingThread& thread, bool& publishPending) {
    CSingleLock hold(&lists.m_mutex, TRUE);
    int freed = 0, waiting = 0;
    for (auto entry = lists.m_quoteMap.begin(); entry != lists.m_quoteMap.end();) {
        CQuote2* quote = entry->second;
        if (!quote->removed.load()) {
            ++entry;
            continue;
        }
        // A backfill request still writes into the record.
        if (quote->backfillInFlight.load() || !thread.DetachQuote(quote) || quote->attachedToStream.load()) {
            ++waiting;
            ++entry;
            continue;
        }
        entry = lists.m_quoteMap.erase(entry);
        if (lists.m_bKeepOrdered) {
            auto found = std::find(lists.m_attachedQuotes.begin(), lists.m_attachedQuotes.end(), quote);
            if (found != lists.m_attachedQuotes.end()) lists.m_attachedQuotes.erase(found);
        }
        if (quote->HasViews()) quote->NotifyViewsOfRemoval();
        delete quote;
        ++freed;
    }
    publishPending = waiting > 0;
    return freed;
}
