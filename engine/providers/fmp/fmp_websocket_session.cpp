#include "engine/providers/fmp/fmp_websocket_session.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/fmp_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kOptionKey = 261;  // FMPToken
constexpr std::int32_t kOptionSubscriptionLevel = 401;

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

CString WithoutTrailingSlash(CString host) {
    while (host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    return host;
}

}  // namespace

CjovWSocketsFMP::CjovWSocketsFMP(CStreamSymbolLists* symbolLists)
    : CjovWSockets2023(kSourceId, symbolLists) {}

void CjovWSocketsFMP::StartEndpoints() {
    StartThread(L"FMPstocks", L"Stocks",
                WithoutTrailingSlash(StringOption(jov::options::ids::kFmpStockStreamHost)), kGroupStocks,
                true);
    StartThread(L"FMPcryptos", L"Cryptos",
                WithoutTrailingSlash(StringOption(jov::options::ids::kFmpCryptoStreamHost)), kGroupCryptos,
                false);
}

CString CjovWSocketsFMP::BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>*,
                                      bool& send) {
    send = true;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("event");
    writer.String(kind.ToUtf8().c_str());
    writer.Key("data");
    writer.StartObject();
    if (kind == L"login") {
        writer.Key("apiKey");
        writer.String(StringOption(kOptionKey).ToUtf8().c_str());
    } else if (kind == L"subscribe" || kind == L"unsubscribe") {
        CString lower = symbol;
        lower.MakeLower();
        writer.Key("ticker");
        writer.String(lower.ToUtf8().c_str());
    }
    writer.EndObject();
    writer.EndObject();
    return CString(jov::WideFromUtf8(buffer.GetString()).c_str());
}

bool CjovWSocketsFMP::IsReady(int) {
    if (planNoticeGiven_) return false;
    if (!GetFMPRequestCatalog().symbolTableReady.load()) {
        AddStatusLine(L"Initializing FMP");
        return false;
    }
    const CGlobalOptions* options = GetGlobalOptions();
    if (options && options->GetLongOption(kOptionSubscriptionLevel) > 1) return true;
    AddStatusLine(L"Requires FMP Premium subscription or higher");
    planNoticeGiven_ = true;
    return false;
}

bool CjovWSocketsFMP::ParseMessage(int index, const CString& text) {
    CJsonDocument document;
    if (!ParseObjectMessage(text, document)) return false;
    CFMPStreamQuote quote;
    CStreamText event, message;
    CStreamNumber status;
    for (CJsonItem* member = document.GetRoot(); member->hasCurrent; member->Next()) {
        if (member->IsNamed(L"event"))
            jov::stream::ReadTextOnce(*member, event);
        else if (member->IsNamed(L"status"))
            jov::stream::ReadNumberOnce(*member, status);
        else if (member->IsNamed(L"message"))
            jov::stream::ReadTextOnce(*member, message);
        else
            quote.ReadMember(*member);
    }
    if (event.value == L"login") {
        if (status.value != 200 || message.value != L"Authenticated") return false;
        AddEndpointLine(index, L"WebSocket (%s) login OK");
        SubscribePending(index, true);
        return true;
    }
    if (event.value == L"subscribe") {
        if (status.value == 401) {
            AddEndpointLine(index, L"WebSocket (%s) Symbol Limit Reached");
        }
        return false;
    }
    if (event.value == L"unsubscribe" || event.value == L"heartbeat") return false;
    if (!quote.symbol.value.IsEmpty() && ApplyQuote(quote) && notifyWindow)
        ::PostMessage(notifyWindow, kMsgQuotesChanged, kSourceId, 0);
    return false;
}

bool CjovWSocketsFMP::ApplyQuote(const CFMPStreamQuote& quote) {
    CString symbol = quote.symbol.value;
    symbol.MakeUpper();
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    auto found = m_pSymbolLists->m_quoteMap.find(symbol);
    if (found == m_pSymbolLists->m_quoteMap.end() || !found->second) return false;
    return found->second->UpdateFromFMPStream(quote);
}
