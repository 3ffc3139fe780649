#pragma once
// CStreamSymbolLists: the symbols of one streaming source and their quote records, shared by
// the streaming thread (which files symbols as worksheets ask for them and drop them) and the
// websocket threads of its session (which subscribe and unsubscribe them). Seven symbol
// groups, each with the symbols to subscribe, to unsubscribe and already subscribed; the quote
// map; the quotes attached to the thread. Everything here is guarded by m_mutex.

#include <atomic>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/mutex.h"

class CQuote2;

struct CStreamSymbolGroup {
    std::list<CString> pendingAdd;     // symbols to subscribe
    std::list<CString> pendingRemove;  // symbols to unsubscribe
    std::list<CString> active;         // symbols subscribed
};

class CStreamSymbolLists {
  public:
    static constexpr int kGroupCount = 7;
    static constexpr int kAllGroups = 7;  // the kind that walks every group

    CStreamSymbolLists() { m_quoteMap.reserve(2001); }

    // Kinds 0 to 6: that group, and the cursor becomes -1. Kind 7 walks the groups in their
    // storage order (kinds 0, 4, 2, 5, 6, 1, 3): cursor 0 to 5 gives the group at that position
    // and moves on, 6 gives the last and sets -1; any other cursor gives none and moves on by
    // one (-1 becomes 0). Any other kind gives none and sets the cursor to -1.
    CStreamSymbolGroup* SelectGroup(int kind, int& cursor);
    // Files a symbol to be unsubscribed from the group of that kind (0 to 6). The caller holds
    // m_mutex.
    void QueueSymbol(const CString& symbol, int kind);

    // Symbols whose instrument data is still to be fetched (Schwab and TD Ameritrade threads).
    std::list<CString> m_freeList;
    CStreamSymbolGroup m_groups[kGroupCount];
    std::unordered_map<CString, CQuote2*> m_quoteMap;
    // The attached records in attach order; kept only when m_bKeepOrdered is set. Contiguous:
    // a poller at rest reads it whole once a cycle.
    std::vector<CQuote2*> m_attachedQuotes;
    CMutex m_mutex;
    // A worksheet asked the source for account data: keeps a stream connected without symbols.
    std::atomic<bool> m_bAccountEvents{false};
    // The owner's source id (-1 until its streaming thread is set up) and whether the sources
    // that poll in attach order keep m_attachedQuotes.
    int m_nOwnerSourceId = -1;
    bool m_bKeepOrdered = false;
};
