#pragma once
// CjovWSockets2023: the base of the provider sessions that stream quotes over websockets (FMP,
// Tiingo, EODHD, Tradier, Schwab). A session is a member of its provider's streaming thread;
// it owns one websocket thread per provider endpoint and turns changes of the streaming
// thread's symbol lists into subscribe and unsubscribe messages. Message texts, parsing,
// readiness and tokens are each provider's (the virtual operations).
//
// The symbol lists, the quote map and the ticker map are guarded by the symbol lists' mutex
// (recursive), which the subscription loops take themselves.

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/cstring.h"

class CJsonDocument;
class CStreamSymbolLists;
class CWebSocketThread2023;

class CjovWSockets2023 {
  public:
    CjovWSockets2023(int sourceId, CStreamSymbolLists* symbolLists);
    // Threads must have been reaped before.
    virtual ~CjovWSockets2023();
    CjovWSockets2023(const CjovWSockets2023&) = delete;
    CjovWSockets2023& operator=(const CjovWSockets2023&) = delete;

    // The streaming thread's pass while it runs. Empty here; most providers run MaintainThreads.
    virtual void Maintain() {}
    // The provider's message of a kind ("login", "subscribe", "unsubscribe") for a symbol (or a
    // list of symbols); send tells whether there is one to send.
    virtual CString BuildMessage(const CString& kind, const CString& symbol,
                                 const std::list<CString>* symbols, bool& send);
    // A received text frame of the thread at index; true when it confirms the login.
    virtual bool ParseMessage(int index, const CString& text);
    // The frame as received (UTF-8); sessions that parse UTF-8 themselves skip the wide text.
    virtual bool ParseFrame(int index, const std::string& utf8);
    // Called when a connection has opened; true when subscriptions were sent.
    virtual bool SubscribeAtOpen(int index);
    // Whether the thread at index may connect.
    virtual bool IsReady(int index);
    // Marks every thread to stop for this pass and closes the open connections; the threads
    // reconnect on their next pass when they still have symbols.
    virtual void StopAll();
    // Appended to the endpoint URL as "?api_token=" and the token when not empty.
    virtual CString GetToken();
    // Subscribes the thread's pending symbols, and with all first its active ones again.
    virtual bool SubscribePending(int index, bool all);

    // Creates, fills and resumes a websocket thread; its index is its position in the array.
    CWebSocketThread2023* StartThread(const CString& threadName, const CString& displayName,
                                      const CString& url, int groupKind, bool checkMarketHours);
    // Asks every thread to stop and deletes those that have ended; true when all are gone.
    bool ReapThreads();
    // Unsubscribes the thread's pending removals.
    bool UnsubscribePending(int index);
    // Files the provider's ticker for the engine's symbol.
    void SetTickerValue(const CString& ticker, const CString& symbol);
    // The engine's symbol of a provider ticker; false when none is filed.
    bool LookupTicker(const CString& ticker, CString& symbol) const;

    int m_nSourceId;
    CStreamSymbolLists* m_pSymbolLists;
    std::vector<CWebSocketThread2023*> m_threads;
    std::unordered_map<CString, CString> m_tickerMap;

  protected:
    // The shared pass of the FMP, Tiingo, EODHD and Tradier sessions: for every thread that is
    // logged in, pending removals then pending additions under the lists' mutex; then its
    // connection check.
    void MaintainThreads();
    void AddStatusLine(const CString& text) const;
    // Parses a received text frame into the document. A text that is no JSON writes "Receive
    // error, continue"; true only for an object with members, which the root item then walks.
    bool ParseObjectMessage(const CString& text, CJsonDocument& document) const;
    // A status line naming the endpoint at index: the format holds one %s for its display name
    // ("WebSocket (%s) login OK").
    void AddEndpointLine(int index, const wchar_t* format) const;
    CWebSocketThread2023* ThreadAt(int index) const;
};
