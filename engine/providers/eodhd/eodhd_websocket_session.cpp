#include "engine/providers/eodhd/eodhd_websocket_session.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/eodhd/eodhd_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kOptionToken = 260;  // EODHDToken

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

}  // namespace

CjovWSocketsEODHD::CjovWSocketsEODHD(CStreamSymbolLists* symbolLists)
    : CjovWSockets2023(kSourceId, symbolLists) {}

void CjovWSocketsEODHD::StartEndpoints() {
    CString host = StringOption(jov::options::ids::kEodhdStreamHost);
    while (host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    StartThread(L"EODHDTrades", L"Trades", host + L"/ws/us", kGroupTrades, false);
    StartThread(L"EODHDQuotes", L"Quotes", host + L"/ws/us-quote", kGroupQuotes, false);
    StartThread(L"EODHDForex", L"Forex", host + L"/ws/forex", kGroupForex, false);
    StartThread(L"EODHDCryptos", L"Cryptos", host + L"/ws/crypto", kGroupCryptos, false);
}

CString CjovWSocketsEODHD::GetToken() { return StringOption(kOptionToken); }

CString CjovWSocketsEODHD::BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>*,
                                        bool& send) {
    // The token is in the URL: there is no login message.
    send = kind != L"login";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("action");
    writer.String(kind.ToUtf8().c_str());
    if (kind == L"subscribe" || kind == L"unsubscribe") {
        CString text = symbol;
        if (kind == L"unsubscribe") text.MakeLower();
        writer.Key("symbols");
        writer.String(text.ToUtf8().c_str());
    }
    writer.EndObject();
    return CString(jov::WideFromUtf8(buffer.GetString()).c_str());
}

bool CjovWSocketsEODHD::ParseMessage(int index, const CString& text) {
    CJsonDocument document;
    if (!ParseObjectMessage(text, document)) return false;
    CEODHDStreamQuote quote;
    CStreamNumber statusCode;
    CStreamText message;
    for (CJsonItem* member = document.GetRoot(); member->hasCurrent; member->Next()) {
        if (member->IsNamed(L"status_code"))
            jov::stream::ReadNumberOnce(*member, statusCode);
        else if (member->IsNamed(L"message"))
            jov::stream::ReadTextOnce(*member, message);
        else
            quote.ReadMember(*member);
    }
    if (statusCode.value == 200 && message.value == L"Authorized") {
        AddEndpointLine(index, L"WebSocket (%s) login OK");
        SubscribePending(index, true);
        return true;
    }
    if (statusCode.value == 422 && message.value == L"Symbols limit reached") {
        AddEndpointLine(index, L"WebSocket (%s) Symbol Limit Reached");
        return false;
    }
    if (!quote.ticker.value.IsEmpty() && ApplyQuote(quote) && notifyWindow)
        ::PostMessage(notifyWindow, kMsgQuotesChanged, kSourceId, 0);
    return false;
}

bool CjovWSocketsEODHD::ApplyQuote(const CEODHDStreamQuote& quote) {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    CString symbol = quote.ticker.value;
    CString mapped;
    if (LookupTicker(symbol, mapped)) symbol = mapped;
    auto found = m_pSymbolLists->m_quoteMap.find(symbol);
    if (found == m_pSymbolLists->m_quoteMap.end() || !found->second) return false;
    return found->second->UpdateFromEODHDStream(quote);
}
