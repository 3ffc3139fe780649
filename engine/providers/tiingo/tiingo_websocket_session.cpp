#include "engine/providers/tiingo/tiingo_websocket_session.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/tiingo/tiingo_stream_quote.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kOptionTiingoToken = 203;

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

using jov::stream::ReadNumberOnce;
using jov::stream::ReadTextOnce;

// The data array's elements by position, per service.
void ReadDataArray(const CString& service, CJsonItem& element, CTiingoStreamQuote& quote) {
    for (; element.hasCurrent; element.Next()) {
        const int at = element.index;
        if (service == L"iex") {
            if (at == 0) ReadTextOnce(element, quote.timeText);
            if (at == 1) ReadTextOnce(element, quote.ticker);
            if (at == 2) ReadNumberOnce(element, quote.price);
        } else if (service == L"crypto_data") {
            quote.cryptoOrForex = true;
            if (at == 0) ReadTextOnce(element, quote.updateType);
            if (at == 1) ReadTextOnce(element, quote.ticker);
            if (at == 2) ReadTextOnce(element, quote.timeText);
            if (at == 3) ReadTextOnce(element, quote.exchange);
            if (at == 4) ReadNumberOnce(element, quote.lastSize);
            if (at == 5) ReadNumberOnce(element, quote.price);
        } else if (service == L"fx") {
            quote.cryptoOrForex = true;
            if (at == 0) ReadTextOnce(element, quote.updateType);
            if (at == 1) ReadTextOnce(element, quote.ticker);
            if (at == 2) ReadTextOnce(element, quote.timeText);
            if (at == 3) ReadNumberOnce(element, quote.bidSize);
            if (at == 4) ReadNumberOnce(element, quote.bidPrice);
            if (at == 5) ReadNumberOnce(element, quote.price);
            if (at == 6) ReadNumberOnce(element, quote.askSize);
            if (at == 7) ReadNumberOnce(element, quote.askPrice);
        } else {
            return;
        }
    }
}

}  // namespace

CjovWSocketsTiingo::CjovWSocketsTiingo(CStreamSymbolLists* symbolLists)
    : CjovWSockets2023(kSourceId, symbolLists) {}

void CjovWSocketsTiingo::StartEndpoints() {
    CString host = StringOption(jov::options::ids::kTiingoStreamHost);
    while (host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    StartThread(L"TiingoTrades", L"Trades", host + L"/iex", kGroupTrades, false);
    StartThread(L"TiingoForex", L"Forex", host + L"/fx", kGroupForex, false);
    StartThread(L"TiingoCryptos", L"Cryptos", host + L"/crypto", kGroupCryptos, false);
}

CString CjovWSocketsTiingo::BuildMessage(const CString& kind, const CString& symbol,
                                         const std::list<CString>*, bool& send) {
    send = kind != L"login";
    CString lower = symbol;
    lower.MakeLower();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("eventName");
    writer.String(kind.ToUtf8().c_str());
    writer.Key("authorization");
    writer.String(StringOption(kOptionTiingoToken).ToUtf8().c_str());
    writer.Key("eventData");
    writer.StartObject();
    if (kind == L"subscribe") {
        writer.Key("tickers");
        writer.StartArray();
        writer.String(lower.ToUtf8().c_str());
        writer.EndArray();
    } else if (kind == L"unsubscribe") {
        writer.Key("ticker");
        writer.String(lower.ToUtf8().c_str());
    }
    writer.EndObject();
    writer.EndObject();
    return CString(jov::WideFromUtf8(buffer.GetString()).c_str());
}

bool CjovWSocketsTiingo::SubscribeAtOpen(int index) {
    SubscribePending(index, true);
    return true;
}

bool CjovWSocketsTiingo::ReadMessage(const CString& text, ParsedMessage& parsed, CTiingoStreamQuote& quote) {
    CJsonDocument document;
    const std::string utf8 = text.ToUtf8();
    if (!document.Parse(utf8.c_str()) || !document.GetRoot() || !document.document.IsObject()) return false;
    bool serviceSeen = false, codeSeen = false, messageSeen = false;
    for (CJsonItem* root = document.GetRoot(); root->hasCurrent; root->Next()) {
        bool isNull = false;
        if (root->IsNamed(L"service") && !serviceSeen) {
            parsed.service = root->GetString(isNull);
            serviceSeen = true;
        } else if (root->IsNamed(L"response")) {
            for (auto response = root->GetChild(); response && response->hasCurrent; response->Next()) {
                if (response->IsNamed(L"code") && !codeSeen) {
                    parsed.code = response->GetInt(isNull);
                    codeSeen = true;
                } else if (response->IsNamed(L"message") && !messageSeen) {
                    parsed.message = response->GetString(isNull);
                    messageSeen = true;
                }
            }
        } else if (root->IsNamed(L"data")) {
            auto data = root->GetChild();
            if (!data) continue;
            if (data->isArray) {
                // The service says how to read the array; it must come first.
                parsed.hasData = true;
                ReadDataArray(parsed.service, *data, quote);
            } else {
                for (; data->hasCurrent; data->Next())
                    if (data->IsNamed(L"subscriptionId")) parsed.subscriptionSeen = true;
            }
        }
    }
    return true;
}

CString CjovWSocketsTiingo::DisplayNameOf(int index) const {
    const CWebSocketThread2023* thread = ThreadAt(index);
    return thread ? thread->m_strDisplayName : CString();
}

bool CjovWSocketsTiingo::ParseMessage(int index, const CString& text) {
    ParsedMessage parsed;
    CTiingoStreamQuote quote;
    if (!ReadMessage(text, parsed, quote)) {
        AddStatusLine(L"Receive error, continue");
        return false;
    }
    if (parsed.code == 200) {
        if (parsed.message != L"Success" || !parsed.subscriptionSeen) return false;
        CString line;
        line.Format(L"WebSocket (%s) login OK", DisplayNameOf(index).GetString());
        AddStatusLine(line);
        SubscribePending(index, true);
        return true;
    }
    if (quote.ticker.value.IsEmpty()) return false;
    if (ApplyQuote(parsed.service, quote)) {
        if (notifyWindow) ::PostMessage(notifyWindow, kMsgQuotesChanged, kSourceId, 0);
    }
    return false;
}

bool CjovWSocketsTiingo::ApplyQuote(const CString& service, const CTiingoStreamQuote& quote) {
    CString symbol = quote.ticker.value;
    // The record's name comes from the directory, which may have to ask Tiingo: asked here,
    // outside the symbol lists' lock, so a slow look-up never holds up the lists.
    CTiingoTickerDirectory& directory = GetTiingoTickerDirectory();
    if (service == L"iex") {
        symbol.MakeUpper();
        directory.GetTickerMeta(symbol);
    } else if (service == L"crypto_data" || service == L"fx") {
        CString mapped;
        if (LookupTicker(symbol, mapped)) symbol = mapped;
        directory.GetPairMeta(symbol);
    } else {
        return false;
    }
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    auto found = m_pSymbolLists->m_quoteMap.find(symbol);
    if (found == m_pSymbolLists->m_quoteMap.end() || !found->second) return false;
    return found->second->UpdateFromTiingoStream(quote);
}
