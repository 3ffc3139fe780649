#include "engine/providers/tradier/tradier_websocket_session.h"

#include <algorithm>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/net/stream_json.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_request.h"
#include "engine/providers/tradier/tradier_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr char kInvalidSymbolText[] = " is not a valid symbol";

void EraseFirst(std::list<CString>& list, const CString& symbol) {
    if (auto found = std::find(list.begin(), list.end(), symbol); found != list.end()) list.erase(found);
}

}  // namespace

CjovWSocketsTradier::CjovWSocketsTradier(CStreamSymbolLists* symbolLists)
    : CjovWSockets2023(kSourceId, symbolLists) {}

void CjovWSocketsTradier::StartEndpoint() {
    const CGlobalOptions* options = GetGlobalOptions();
    CString host = options ? options->GetStringOption(jov::options::ids::kTradierStreamHost) : CString();
    while (host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    StartThread(L"Tradier", L"Tradier", host + L"/v1/markets/events", kGroup, false);
}

bool CjovWSocketsTradier::IsReady(int) {
    CTradierInfo* holder = GetTradierHolder();
    if (!holder) return false;
    if (!holder->inUse.load()) holder->inUse.store(true);
    if (sessionReady_.load()) return true;
    if (!holder->signedIn.load() && !holder->EnsureAccessToken()) return false;
    CTradierSimpleRequest request;
    if (!request.PrepareBearerRequest()) return false;
    if (!request.Perform(L"/v1/markets/events/session", CString(), true)) return false;
    CString sessionId;
    if (!request.ReadStreamSession(sessionId)) return false;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    streamSessionId_ = sessionId;
    sessionReady_ = true;
    return true;
}

bool CjovWSocketsTradier::SubscribeAtOpen(int index) {
    SubscribePending(index, true);
    return true;
}

bool CjovWSocketsTradier::SubscribePending(int index, bool) {
    CWebSocketThread2023* thread = ThreadAt(index);
    if (!thread) return false;
    CString message;
    bool send = false;
    int count = 0;
    {
        // The session id is written under this lock too.
        CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
        CStreamSymbolGroup& group = m_pSymbolLists->m_groups[kGroup];
        group.active.splice(group.active.end(), group.pendingAdd);
        if (group.active.empty()) return true;
        const std::list<CString> symbols = group.active;
        count = static_cast<int>(symbols.size());
        message = BuildMessage(L"subscribe", CString(), &symbols, send);
    }
    if (send && thread->SendText(message)) {
        CString line;
        line.Format(L"Processing %d symbol(s)", count);
        AddStatusLine(line);
    }
    return true;
}

CString CjovWSocketsTradier::BuildMessage(const CString& kind, const CString& symbol,
                                          const std::list<CString>* symbols, bool& send) {
    send = kind != L"login";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    if (kind == L"subscribe") {
        writer.Key("symbols");
        writer.StartArray();
        if (symbols)
            for (const CString& each : *symbols) writer.String(each.ToUtf8().c_str());
        writer.EndArray();
        writer.Key("sessionid");
        writer.String(streamSessionId_.ToUtf8().c_str());
        writer.Key("linebreak");
        writer.Bool(false);
        writer.Key("validonly");
        writer.Bool(false);
        writer.Key("advancedDetails");
        writer.Bool(true);
    } else if (kind == L"unsubscribe") {
        CString lower = symbol;
        lower.MakeLower();
        writer.Key("symbols");
        writer.StartArray();
        writer.String(lower.ToUtf8().c_str());
        writer.EndArray();
    }
    writer.EndObject();
    return CString(jov::WideFromUtf8(buffer.GetString()).c_str());
}

void CjovWSocketsTradier::StopAll() {
    CjovWSockets2023::StopAll();
    sessionReady_ = false;
}

bool CjovWSocketsTradier::ParseMessage(int, const CString& text) {
    CJsonDocument document;
    if (!ParseObjectMessage(text, document)) return false;
    CTradierStreamQuote event;
    CStreamText error;
    for (CJsonItem* member = document.GetRoot(); member->hasCurrent; member->Next()) {
        if (member->IsNamed(L"error"))
            jov::stream::ReadTextOnce(*member, error);
        else
            event.ReadMember(*member);
    }
    if (error.present) {
        const CString& message = error.value;
        const int invalidAt = message.Find(CString(kInvalidSymbolText));
        if (message == L"session not found" || message == L"sessionid is a required parameter")
            StopAll();
        else if (invalidAt >= 0)
            DropInvalidSymbols(message.Left(invalidAt));
        return false;
    }
    if (event.symbol.value.IsEmpty()) return false;
    event.mid = (event.ask.value + event.bid.value) * 0.5;
    if (ApplyEvent(event) && notifyWindow) ::PostMessage(notifyWindow, kMsgQuotesChanged, kSourceId, 0);
    return false;
}

bool CjovWSocketsTradier::ApplyEvent(const CTradierStreamQuote& event) {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    auto found = m_pSymbolLists->m_quoteMap.find(event.symbol.value);
    if (found == m_pSymbolLists->m_quoteMap.end() || !found->second) return false;
    return found->second->UpdateFromTradierStream(event);
}

void CjovWSocketsTradier::DropInvalidSymbols(const CString& symbol) {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    CStreamSymbolGroup& group = m_pSymbolLists->m_groups[kGroup];
    auto drop = [&](const CString& name) {
        EraseFirst(group.active, name);
        EraseFirst(group.pendingAdd, name);
        // Every naming is written, the same line twice included.
        if (CStatusItem* log = GetStatusLog(kSourceId)) log->AddLine(name + L" is Invalid", false);
    };
    if (auto found = m_pSymbolLists->m_quoteMap.find(symbol);
        found != m_pSymbolLists->m_quoteMap.end() && found->second) {
        if (found->second->GetStatus() != kQuoteStatusNotFound) found->second->SetNotFoundNow();
        drop(symbol);
    }
    for (const auto& [name, quote] : m_pSymbolLists->m_quoteMap)
        if (quote && quote->GetStatus() == kQuoteStatusNotFound) drop(name);
}
