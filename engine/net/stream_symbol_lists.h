#pragma once
// CStreamSymbolLists: the symbols of one streaming source and their quote records, shared by
// the streaming thread (which files symbols as worksheets ask for them and drop them) and the
// websocket threads of its session (which subscribe and unsubscribe them). Seven symbol
// groups, each with the symbols to subscribe, to unsubscribe and already subscribed; the quote
// map; the quotes attached to the thread. Everything here is guarded by m_mutex.

#include <atomic>
#include <list>
#include <unordered_map>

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

    // Kinds 0 to 6: that group, and the cursor becomes -1. Kind 7: the group at the cursor (0 to
    // 6), the cursor moving on and becoming -1 with the last group. Null for anything else.
    CStreamSymbolGroup* SelectGroup(int kind, int& cursor);

    std::list<CString> m_freeList;
    CStreamSymbolGroup m_groups[kGroupCount];
    std::unordered_map<CString, CQuote2*> m_quoteMap;
    std::list<CQuote2*> m_attachedQuotes;
    CMutex m_mutex;
    // A worksheet asked the source for account data: keeps a stream connected without symbols.
    std::atomic<bool> m_bAccountEvents{false};
};
