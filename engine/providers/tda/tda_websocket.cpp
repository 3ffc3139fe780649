#include "engine/providers/tda/tda_websocket.h"

#include <cwctype>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tda/raw_quote_tda_equity.h"
#include "engine/quotes/quote2.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/window.h"

namespace {

constexpr UINT kMsgQuotesChanged = WM_USER + 21;
constexpr int kCodeEmptySubscription = 30;
constexpr int kCodeOtherStreamer = 12;
constexpr const wchar_t* kEmptySubscription = L"Stop streaming due to empty subscription";
constexpr const wchar_t* kOtherStreamer =
    L"This Streamer was disconnected because of another connection for this username and password. Each user "
    L"may "
    L"only have one Streamer open at a time.";

// Replaces the broken replacement characters (as decoded, or read as three single bytes) by
// "0.0"; the count of them.
int RepairReplacementCharacters(CString& text) {
    int count = text.Replace(L"\u00EF\u00BF\u00BD", L"0.0");
    count += text.Replace(L"\uFFFD", L"0.0");
    return count;
}

// A host name or address with an optional port, nothing else.
bool IsPlainHostAndPort(const CString& text) {
    if (text.IsEmpty()) return false;
    const int colon = text.Find(L':');
    const CString host = colon >= 0 ? text.Left(colon) : text;
    const CString port = colon >= 0 ? text.Mid(colon + 1) : CString();
    if (host.IsEmpty() || (colon >= 0 && (port.IsEmpty() || port.GetLength() > 5))) return false;
    for (int i = 0; i < host.GetLength(); ++i)
        if (!std::iswalnum(host[i]) && host[i] != L'.' && host[i] != L'-') return false;
    for (int i = 0; i < port.GetLength(); ++i)
        if (!std::iswdigit(port[i])) return false;
    return true;
}

}  // namespace

CTDAWebSocket::CTDAWebSocket(CStreamSymbolLists* quoteMap, std::atomic<bool>* ownerConnected,
                             std::unique_ptr<CTDAUserPrincipals> principals)
    : quoteMap_(quoteMap), ownerConnected_(ownerConnected), principals_(std::move(principals)) {
    userPrincipals = principals_.get();
}

CTDAWebSocket::~CTDAWebSocket() { userPrincipals = nullptr; }

CString CTDAWebSocket::StreamerAddress() const {
    if (!principals_ || !IsPlainHostAndPort(principals_->streamerSocketUrl.text)) return CString();
    return GetStreamerUrl();
}

void CTDAWebSocket::OnOpened() {
    const CString login = BuildLoginRequest(requestCounter.fetch_add(1));
    if (login.IsEmpty()) {
        // Principals without an account cannot sign in: nothing is sent, and the connection ends.
        AddStatusLine(kStatusLog, L"No account in the user principals - cannot sign in to the streamer");
        problem.store(true);
        CloseConnection();
        return;
    }
    Send(login);
    if (ownerConnected_) ownerConnected_->store(true);
}

void CTDAWebSocket::OnClosed() {
    loggedIn.store(false);
    closed.store(true);
}

void CTDAWebSocket::OnFailed() {
    loggedIn.store(false);
    closed.store(true);
    problem.store(true);
}

bool CTDAWebSocket::SendLogout() {
    return Send(BuildStreamerRequest(requestCounter.fetch_add(1), L"ADMIN", L"LOGOUT", CString()));
}

void CTDAWebSocket::OnTextMessage(const CString& received) {
    CString text = received;
    if (const int broken = RepairReplacementCharacters(text); broken > 0) {
        CString line;
        line.Format(
            L"Corrupt data detected, Remove %d errors (associated greeks and/or volatility set to 0) to "
            L"allow "
            L"processing to continue",
            broken);
        AddStatusLine(kStatusLog, line);
    }
    CJsonDocument document;
    const std::string utf8 = text.ToUtf8();
    if (!document.Parse(utf8.c_str()) || !document.GetRoot()) {
        AddStatusLine(kStatusLog, L"Receive error, continue");
        return;
    }
    bool heartbeat = false;
    for (CJsonItem* root = document.GetRoot(); root->hasCurrent; root->Next()) {
        const bool response = root->IsNamed(L"response"), notify = root->IsNamed(L"notify"),
                   data = root->IsNamed(L"data");
        if (!response && !notify && !data) continue;
        for (std::unique_ptr<CJsonItem> element = root->GetChild(); element && element->hasCurrent;
             element->Next()) {
            CRawQuoteCString service, requestId, command;
            for (std::unique_ptr<CJsonItem> member = element->GetChild(); member && member->hasCurrent;
                 member->Next()) {
                if (member->IsNamed(L"service")) {
                    service.ReadFirst(*member);
                } else if (member->IsNamed(L"requestid")) {
                    requestId.ReadFirst(*member);
                } else if (member->IsNamed(L"command")) {
                    command.ReadFirst(*member);
                } else if (member->IsNamed(L"heartbeat")) {
                    heartbeat = true;
                } else if (member->IsNamed(L"content")) {
                    std::unique_ptr<CJsonItem> content = member->GetChild();
                    if (!content) continue;
                    if (response) {
                        OnResponse(command.text, *content);
                    } else if (notify) {
                        OnNotify(*content);
                    } else {
                        OnData(service.text, *content);
                        lastDataTime.store(jov::MonotonicClock::Seconds());
                    }
                }
            }
        }
    }
    if (heartbeat) lastDataTime.store(jov::MonotonicClock::Seconds());
}

void CTDAWebSocket::ReadCodeAndMessage(CJsonItem& content) {
    lastCode.store(-1);
    lastMessage.Empty();
    bool haveCode = false;
    CRawQuoteCString message;
    for (; content.hasCurrent; content.Next()) {
        if (content.IsNamed(L"code") && !haveCode) {
            haveCode = true;
            bool isNull = false;
            lastCode.store(content.GetInt(isNull));
        } else if (content.IsNamed(L"msg")) {
            message.ReadFirst(content);
        }
    }
    if (message.present) lastMessage = message.text;
}

void CTDAWebSocket::OnResponse(const CString& command, CJsonItem& content) {
    ReadCodeAndMessage(content);
    if (command == L"LOGIN" || command == L"SUBS" || command == L"ADD" || command == L"UNSUBS" ||
        command == L"LOGOUT")
        loggedIn.store(true);
}

void CTDAWebSocket::OnNotify(CJsonItem& content) {
    ReadCodeAndMessage(content);
    const int code = lastCode.load();
    if (code == kCodeEmptySubscription && lastMessage == kEmptySubscription) problem.store(true);
    if (code == kCodeOtherStreamer && lastMessage == kOtherStreamer)
        AddStatusLine(kStatusLog, kOtherStreamer);
}

void CTDAWebSocket::OnData(const CString& service, CJsonItem& content) {
    if (service == L"QUOTE")
        ApplyItems<CRawQuoteTDAEquity>(content, &CQuote2::UpdateFromTDAEquity);
    else if (service == L"OPTION")
        ApplyItems<CRawQuoteTDAOption>(content, &CQuote2::UpdateFromTDAOption);
    else if (service == L"LEVELONE_FUTURES")
        ApplyItems<CRawQuoteTDAFuture>(content, &CQuote2::UpdateFromTDAFuture);
    else if (service == L"LEVELONE_FOREX")
        ApplyItems<CRawQuoteTDAForex>(content, &CQuote2::UpdateFromTDAForex);
}

template <class Record, class Update>
void CTDAWebSocket::ApplyItems(CJsonItem& content, Update update) {
    if (!content.isArray || !quoteMap_) return;
    for (; content.hasCurrent; content.Next()) {
        std::unique_ptr<CJsonItem> object = content.GetChild();
        if (!object) continue;
        Record item;
        item.ReadStreamerItem(*object);
        CSingleLock lock(&quoteMap_->m_mutex, TRUE);
        auto found = quoteMap_->m_quoteMap.find(item.key.text);
        if (found != quoteMap_->m_quoteMap.end() && found->second && (found->second->*update)(item) &&
            notifyWindow)
            ::PostMessage(notifyWindow, kMsgQuotesChanged, realtimeSourceId, 0);
    }
}
