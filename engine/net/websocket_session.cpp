#include "engine/net/websocket_session.h"

#include <algorithm>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

CjovWSockets2023::CjovWSockets2023(int sourceId, CStreamSymbolLists* symbolLists)
    : m_nSourceId(sourceId), m_pSymbolLists(symbolLists) {
    m_tickerMap.reserve(10);
}

CjovWSockets2023::~CjovWSockets2023() = default;

CString CjovWSockets2023::BuildMessage(const CString&, const CString&, const std::list<CString>*,
                                       bool& send) {
    send = false;
    return {};
}

bool CjovWSockets2023::ParseMessage(int, const CString&) { return false; }

bool CjovWSockets2023::ParseFrame(int index, const std::string& utf8) {
    return ParseMessage(index, CString(jov::WideFromUtf8(utf8)));
}

bool CjovWSockets2023::SubscribeAtOpen(int) { return false; }

bool CjovWSockets2023::IsReady(int) { return true; }

CString CjovWSockets2023::GetToken() { return {}; }

void CjovWSockets2023::AddStatusLine(const CString& text) const { ::AddStatusLine(m_nSourceId, text); }

bool CjovWSockets2023::ParseObjectMessage(const CString& text, CJsonDocument& document) const {
    const std::string utf8 = text.ToUtf8();
    if (!document.Parse(utf8.c_str()) || !document.GetRoot()) {
        AddStatusLine(L"Receive error, continue");
        return false;
    }
    return document.document.IsObject() && document.document.MemberCount() > 0;
}

CWebSocketThread2023* CjovWSockets2023::ThreadAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_threads.size())) return nullptr;
    return m_threads[static_cast<size_t>(index)];
}

CWebSocketThread2023* CjovWSockets2023::StartThread(const CString& threadName, const CString& displayName,
                                                    const CString& url, int groupKind,
                                                    bool checkMarketHours) {
    auto* thread = static_cast<CWebSocketThread2023*>(
        AfxBeginThread(RUNTIME_CLASS(CWebSocketThread2023), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread) return nullptr;
    thread->m_bAutoDelete = FALSE;
    thread->m_strThreadName = threadName;
    thread->m_strDisplayName = displayName;
    thread->m_nSourceId = m_nSourceId;
    thread->m_strUrl = url;
    thread->m_pSymbolLists = m_pSymbolLists;
    thread->m_nGroupKind = groupKind;
    thread->m_pSession = this;
    thread->m_nIndex = static_cast<int>(m_threads.size());
    thread->m_bCheckMarketHours = checkMarketHours;
    m_threads.push_back(thread);
    thread->ResumeThread();
    return thread;
}

bool CjovWSockets2023::ReapThreads() {
    for (CWebSocketThread2023*& thread : m_threads) {
        if (!thread) continue;
        thread->RequestStop();
        DWORD exitCode = 0;
        if (GetExitCodeThread(thread->m_hThread, &exitCode) && exitCode != STILL_ACTIVE) {
            delete thread;
            thread = nullptr;
        }
    }
    return std::all_of(m_threads.begin(), m_threads.end(), [](const auto* t) { return t == nullptr; });
}

void CjovWSockets2023::StopAll() {
    for (CWebSocketThread2023* thread : m_threads) {
        if (!thread) continue;
        thread->m_bStopAll = true;
        if (thread->m_bConnected) thread->CloseConnection();
    }
}

void CjovWSockets2023::MaintainThreads() {
    for (int i = 0; i < static_cast<int>(m_threads.size()); ++i) {
        CWebSocketThread2023* thread = m_threads[static_cast<size_t>(i)];
        if (!thread || thread->m_bStopAll) continue;
        if (thread->m_bLoggedIn) {
            CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
            auto anyGroup = [&](auto test) {
                int cursor = 0;
                do {
                    CStreamSymbolGroup* group = m_pSymbolLists->SelectGroup(thread->m_nGroupKind, cursor);
                    if (group && test(*group)) return true;
                } while (cursor != -1);
                return false;
            };
            if (anyGroup([](const CStreamSymbolGroup& g) { return !g.pendingRemove.empty(); }))
                UnsubscribePending(i);
            if (anyGroup([](const CStreamSymbolGroup& g) { return !g.pendingAdd.empty(); }))
                SubscribePending(i, false);
        }
        thread->CheckIdle();
    }
}

bool CjovWSockets2023::SubscribePending(int index, bool all) {
    CWebSocketThread2023* thread = ThreadAt(index);
    if (!thread) return false;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    int cursor = 0;
    CStreamSymbolGroup* group = m_pSymbolLists->SelectGroup(thread->m_nGroupKind, cursor);
    if (!group) return false;

    auto subscribe = [&](const CString& symbol) {
        bool send = false;
        const CString message = BuildMessage(L"subscribe", symbol, nullptr, send);
        if (send && thread->SendText(message)) AddStatusLine(CString(L"Add: ") + symbol);
    };
    CString line;
    if (all && !group->active.empty()) {
        for (const CString& symbol : group->active) subscribe(symbol);
        line.Format(L"Add %d symbol(s) to stream", static_cast<int>(group->active.size()));
        AddStatusLine(line);
    }
    if (!group->pendingAdd.empty()) {
        for (const CString& symbol : group->pendingAdd) subscribe(symbol);
        // A symbol whose message could not be sent still becomes active: the next login
        // confirmation sends every active symbol again.
        for (const CString& symbol : group->pendingAdd)
            if (std::find(group->active.begin(), group->active.end(), symbol) == group->active.end())
                group->active.push_back(symbol);
        line.Format(L"Add %d symbol(s) to stream", static_cast<int>(group->pendingAdd.size()));
        AddStatusLine(line);
        group->pendingAdd.clear();
    }
    return true;
}

bool CjovWSockets2023::UnsubscribePending(int index) {
    CWebSocketThread2023* thread = ThreadAt(index);
    if (!thread) return false;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    int cursor = 0;
    CStreamSymbolGroup* group = m_pSymbolLists->SelectGroup(thread->m_nGroupKind, cursor);
    if (!group || group->pendingRemove.empty()) return true;
    for (const CString& symbol : group->pendingRemove) {
        bool send = false;
        const CString message = BuildMessage(L"unsubscribe", symbol, nullptr, send);
        if (send && thread->SendText(message)) AddStatusLine(CString(L"Remove: ") + symbol);
        auto it = std::find(group->active.begin(), group->active.end(), symbol);
        if (it != group->active.end()) group->active.erase(it);
    }
    CString line;
    line.Format(L"Remove %d symbol(s) from stream", static_cast<int>(group->pendingRemove.size()));
    AddStatusLine(line);
    group->pendingRemove.clear();
    return true;
}

void CjovWSockets2023::SetTickerValue(const CString& ticker, const CString& symbol) {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    m_tickerMap[ticker] = symbol;
}

bool CjovWSockets2023::LookupTicker(const CString& ticker, CString& symbol) const {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    auto it = m_tickerMap.find(ticker);
    if (it == m_tickerMap.end()) return false;
    symbol = it->second;
    return true;
}

void CjovWSockets2023::AddEndpointLine(int index, const wchar_t* format) const {
    const CWebSocketThread2023* thread = ThreadAt(index);
    CString line;
    line.Format(format, thread ? thread->m_strDisplayName.GetString() : L"");
    AddStatusLine(line);
}
