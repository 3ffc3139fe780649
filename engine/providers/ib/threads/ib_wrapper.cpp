#include "engine/providers/ib/threads/ib_wrapper.h"

#include <cfloat>
#include <cmath>

#include "common/helpers/contract_text.h"
#include "engine/core/status_logs.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/connection_backoff.h"
#include "engine/providers/ib/ib_connected_indicator.h"
#include "engine/providers/ib/ib_settings.h"
#include "engine/providers/ib/ib_tick_fields.h"
#include "engine/providers/ib/threads/streaming_thread_ib.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr int kStreamLog = 8;
constexpr int kHistoryLog = 1004;
constexpr double kTwsUpdateHoldSeconds = 172.8;  // after error 503
constexpr std::time_t kKeepAliveProbe = 10;      // seconds from a probe to its deadline
constexpr std::time_t kKeepAliveAnswer = 20;     // seconds from an answer to the next probe
constexpr double kPacingWindowSeconds = 15;
constexpr auto kMessageWait = std::chrono::milliseconds(2000);
// The wait is cut in slices so that a stop or a new quote of the owner is not held up by it.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
// The workstation's unset value of a computed greek.
constexpr double kGreekLimit = 100000;

// Whole seconds on the monotonic clock, which the keep-alive deadlines are counted in.
std::time_t NowSeconds() { return static_cast<std::time_t>(jov::MonotonicClock::Seconds()); }

CString Wide(const std::string& text) { return CString(jov::WideFromUtf8(text).c_str()); }

// The market-time service's start-up clock check has finished.
bool MarketClockReady() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetMarketTime().GetCheckLocalTime() > 0;
}

}  // namespace

// "yyyymmdd  hh:mm:ss" (or a date alone) as an OLE date; 0 when it does not parse.
double ParseIBBarTime(const std::string& text) {
    if (text.size() < 8) return 0;
    auto number = [&](std::size_t at, std::size_t length) {
        return at + length <= text.size() ? std::atoi(text.substr(at, length).c_str()) : 0;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    // The time starts after one or two blanks.
    std::size_t t = 8;
    while (t < text.size() && text[t] == ' ') ++t;
    const int hour = number(t, 2), minute = number(t + 3, 2), second = number(t + 6, 2);
    const std::chrono::sys_days days = std::chrono::year{year} / month / day;
    const double serial = days.time_since_epoch().count() + 25569.0;
    return serial + (hour * 3600 + minute * 60 + second) / 86400.0;
}

CIBWrapper::CIBWrapper(CStreamingThreadIB* streamThread, CMsgThreadBase* msgThread)
    : StreamThread(streamThread), MsgThread(msgThread), Socket(*this) {}

CIBWrapper::~CIBWrapper() { Disconnect(); }

const char* CIBWrapper::GenericTicksFor(const CString& t) {
    if (t == L"CASH" || t == L"CRYPTO" || t == L"BOND")
        return "100, 101, 105, 106, 165, 233, 236, 293, 294, 295, 411";
    if (t == L"FOP" || t == L"FUT")
        return "100, 101, 105, 106, 165, 225, 232, 233, 236, 293, 294, 295, 318, 375, 411,456, 586, 587, "
               "588, 595, "
               "614, 619, 623";
    if (t == L"WAR") return "100,101,105,106,165,225,233,236,293,294,295,318,411";
    if (t == L"CMDTY") return "100,101, 105, 106,165";
    if (t == L"BILL") return "100, 101, 105, 106, 165, 225, 233, 236, 293, 294, 295, 318, 411";
    if (t == L"FUND") return "100, 101, 105, 106, 165, 225, 236, 293, 294, 295, 318, 411";
    return "100,101,105,106,165,225,236,293,294,295,318,411,456";
}

int CIBWrapper::LogId() const { return MsgThread ? kHistoryLog : kStreamLog; }

jov::net::CConnectionBackoff& CIBWrapper::WorkstationBackoff() const {
    const std::string address = "tws://127.0.0.1:" + std::to_string(IBLongOption(kOptionIbPort));
    return jov::net::ConnectionBackoffOf(jov::net::PeerOfUrl(address), jov::net::kLocalPeerProfile);
}

void CIBWrapper::Log(const CString& text) const { AddStatusLine(LogId(), text); }

void CIBWrapper::Publish() const {
    if (StreamThread) StreamThread->PublishQuotes();
}

bool CIBWrapper::OwnerHasWork() const {
    if (!StreamThread) return false;
    // A quote attached, a pass, a backfill or records to free wait in the owner's queue.
    MSG msg;
    return ::PeekMessage(&msg, nullptr, kMsgStreamQuoteAttached, kMsgStreamHistoryBacklog, PM_NOREMOVE) !=
           FALSE;
}

bool CIBWrapper::Stopping() const { return StreamThread && StreamThread->stopRequested.load(); }

CQuote2* CIBWrapper::HistoricQuote(long id) const { return HistoricRequests.Find(id); }

void CIBWrapper::FileRequest(CIBRequestTable& table, long id, CQuote2* quote) {
    table.File(id, quote);
    if (!quote) return;  // a request of the history pool has no quote
    if (quote->ibRequestId.load() == 0)
        quote->ibRequestId = id;
    else
        SecondRequestIds[quote] = id;
}

void CIBWrapper::TakeIdBack(CIBRequestTable& table) {
    --NextRequestId;
    if (!table.Contains(NextRequestId)) return;
    CQuote2* quote = table.Find(NextRequestId);
    table.Erase(NextRequestId);
    if (!quote) return;
    if (quote->ibRequestId.load() == NextRequestId)
        quote->ibRequestId = 0;
    else
        SecondRequestIds.erase(quote);
}

// ---- Connection ---------------------------------------------------------------------------

void CIBWrapper::Connect() {
    if (!MarketClockReady()) {
        Log(L"Error 1");
        return;
    }
    if (Connected) {
        Log(L"Error 2");
        return;
    }
    if (TwsUpdateTime != 0) {
        if (jov::MonotonicClock::Seconds() - TwsUpdateTime > kTwsUpdateHoldSeconds) {
            AddStatusLine(kStreamLog, L"Reconnect resumed after TWS update");
            TwsUpdateTime = 0;
        } else {
            AddStatusLine(kStreamLog, L"Reconnect delayed due to TWS update");
        }
        return;
    }
    // A workstation that is not running is tried once per pause, by every wrapper together.
    jov::net::CConnectionBackoff& workstation = WorkstationBackoff();
    // IB's history waits on the same workstation.
    jov::net::SetPeerOfSource(kHistoryLog, &workstation);
    if (!workstation.BeginTry()) return;
    Connected = true;
    KeepAliveAnswered = true;
    KeepAliveDeadline = NowSeconds() + kKeepAliveProbe;
    int clientId = IBLongOption(MsgThread ? kOptionIbHistoryClientId : kOptionIbClientId);
    if (ClientIdInUse) {
        ClientIdInUse = false;
        clientId += ClientIdOffset;
        ++ClientIdOffset;
    }
    Socket.setConnectOptions("+PACEAPI");
    if (!Socket.eConnect(static_cast<std::uint16_t>(IBLongOption(kOptionIbPort)), clientId)) {
        if (ResetOnConnectFail) {
            Socket.eDisconnect();
            ResetOnConnectFail = false;
        }
        Connected = false;
        // The outage is told once; the tries after it say nothing.
        workstation.Unreachable(Wide(Socket.LastFailure()));
        workstation.TellLog(LogId());
        if (StreamThread) StreamThread->SetNotServing(CStreamingThread::kNotAvailable);
        return;
    }
    workstation.Reached();
    if (StreamThread) StreamThread->SetNotServing(0);
    if (ClientIdInUse) {
        Connected = false;
        Log(L"Error 3");
        return;
    }
    if (!Connected) {
        Log(L"Error 4");
        return;
    }
    if (StreamThread) SetIBConnectedIndicator(true);
    Log(L"Initialize Connection");
    if (MsgThread) {
        if (MsgThread->GetRetrieval()) {
            RequestHistory(nullptr);
            if (ClientIdInUse) {
                TakeIdBack(HistoricRequests);
                Connected = false;
            }
        }
        return;
    }
    if (!StreamThread) return;
    std::vector<CQuote2*> quotes;
    {
        CSingleLock hold(&StreamThread->symbolLists.m_mutex, TRUE);
        for (const auto& [symbol, quote] : StreamThread->symbolLists.m_quoteMap)
            if (quote && quote->attachedToStream.load()) quotes.push_back(quote);
    }
    for (CQuote2* quote : quotes) {
        SubscribeQuote(quote);
        if (ClientIdInUse || !Connected) {
            if (ClientIdInUse) TakeIdBack(MarketDataRequests);
            Connected = false;
            SetIBConnectedIndicator(false);
            return;
        }
    }
}

void CIBWrapper::SubscribeQuote(CQuote2* quote) {
    const ContractTextParts parts = SplitContractText(quote->GetSymbol());
    const CString securityType = quote->GetText(166);
    const CIBContract contract = IBContractOf(parts, securityType, quote->GetText(187));
    const std::string ticks = GenericTicksFor(securityType);
    if (StreamThread) Log(L"Add Symbol: " + quote->GetSymbol());
    Sleep(20);
    const long id = NextRequestId;
    if (!Socket.reqMarketDataType(3) || !Socket.reqMktData(id, contract, ticks, false, false) ||
        !Socket.reqContractDetails(id, contract)) {
        // A refused contract (control characters) sends nothing and leaves the connection up.
        if (!Socket.isConnected()) {
            Connected = false;
            SetIBConnectedIndicator(false);
        } else {
            Log(L"Refused symbol " + quote->GetSymbol());
        }
        return;
    }
    FileRequest(MarketDataRequests, id, quote);
    Socket.reqContractDetails(id, contract);
    if (securityType == L"OPT" || securityType == L"FOP")
        Socket.calculateImpliedVolatility(id, contract, 0.0, 0.0);
    ++NextRequestId;
}

void CIBWrapper::HoldForPacing(const CString& key) {
    const double now = jov::MonotonicClock::Seconds();
    while (!RecentContracts.empty() && now - RecentContracts.front().second > kPacingWindowSeconds)
        RecentContracts.pop_front();
    double askedAt = 0;
    for (const auto& [recent, when] : RecentContracts)
        if (recent == key) askedAt = when;
    if (askedAt != 0) {
        Log(L"15 Second delay to avoid pacing violation...");
        // Waits on the monotonic clock, and never past the thread's stop.
        const double until = askedAt + kPacingWindowSeconds;
        for (int waits = 0; waits < 400 && jov::MonotonicClock::Seconds() < until && !Stopping(); ++waits)
            Sleep(50);
        RecentContracts.clear();
    }
    RecentContracts.emplace_back(key, jov::MonotonicClock::Seconds());
}

void CIBWrapper::RequestHistory(CQuote2* quote) {
    WeekendBarSeen = false;
    if (!Connected) return;
    PendingHistoric = std::make_unique<CIBHistoricRequest>();
    if (MsgThread) {
        CHistoricRetrievalInfo* retrieval = MsgThread->GetRetrieval();
        if (!retrieval) {
            PendingHistoric.reset();
            return;
        }
        PendingHistoric->SendHistoric(*retrieval, MsgThread->GetJobKind());
    } else {
        PendingHistoric->Send(*quote);
    }
    HoldForPacing(PendingHistoric->parts.Symbol);
    const long id = NextRequestId;
    if (Connected && !Socket.reqContractDetails(id, PendingHistoric->contract)) {
        if (!Socket.isConnected()) Connected = false;
        PendingHistoric.reset();
        return;
    }
    FileRequest(HistoricRequests, id, quote);
    PendingHistoric->requestId = id;
    ++NextRequestId;
}

bool CIBWrapper::CanTakeHistoricRequest() const {
    return Connected && Socket.isConnected() && (!PendingHistoric || !PendingHistoric->HoldsBars());
}

void CIBWrapper::ProcessMessages() {
    if (!Connected) {
        Connect();
        return;
    }
    if (DisconnectCount != 0) return;
    if (StreamThread) AccountFeed.Poll(Socket, NextRequestId);
    const std::time_t noted = NowSeconds();
    const auto started = std::chrono::steady_clock::now();
    while (!Socket.ProcessMessages(kWaitSlice) && Connected && !Stopping() && !OwnerHasWork() &&
           std::chrono::steady_clock::now() - started < kMessageWait) {
    }
    if (!Connected) return;
    if (KeepAliveDeadline > noted) return;
    if (KeepAliveAnswered) {
        Socket.reqCurrentTime();
        KeepAliveAnswered = false;
        KeepAliveDeadline = NowSeconds() + kKeepAliveProbe;
    } else {
        Log(L"Connection Reset 2");
        ResetConnection();
        KeepAliveAnswered = true;
    }
}

void CIBWrapper::ResetConnection() {
    if (Socket.isConnected()) Socket.eDisconnect();
    connectionClosed();
}

void CIBWrapper::Disconnect() {
    if (!Connected) return;
    if (++DisconnectCount == 1) {
        if (Socket.isConnected()) Socket.eDisconnect();
        Connected = false;
    }
}

void CIBWrapper::CancelQuote(CQuote2* quote) {
    const long first = quote->ibRequestId.load();
    Socket.cancelMktData(first);
    Sleep(100);
    MarketDataRequests.Erase(first);
    auto second = SecondRequestIds.find(quote);
    if (second != SecondRequestIds.end()) {
        Socket.cancelMktData(second->second);
        MarketDataRequests.Erase(second->second);
    }
}

// ---- Callbacks ----------------------------------------------------------------------------

void CIBWrapper::tickPrice(long id, int tickType, double price) {
    if (Stopping() || price == -1) return;
    CQuote2* quote = MarketQuote(id);
    const int field = IBTickFieldId(CIBTickCallback::kPrice, tickType);
    if (quote && field != 0 && quote->UpdateFromIBTick(field, price)) Publish();
}

void CIBWrapper::tickPriceWithSize(long id, int tickType, double price, int sizeTickType,
                                   std::string_view size) {
    // An unset price (-1) leaves the size as the only news.
    if (price == -1) return tickSize(id, sizeTickType, size);
    if (Stopping()) return;
    CQuote2* quote = MarketQuote(id);
    const int priceField = IBTickFieldId(CIBTickCallback::kPrice, tickType);
    const int sizeField = IBTickFieldId(CIBTickCallback::kSize, sizeTickType);
    if (!quote || priceField == 0) return tickSize(id, sizeTickType, size);
    const bool published = sizeField != 0 ? quote->UpdateFromIBPriceWithSize(priceField, price, sizeField,
                                                                             IBDecimalToDouble(size))
                                          : quote->UpdateFromIBTick(priceField, price);
    if (published) Publish();
}

void CIBWrapper::tickSize(long id, int tickType, std::string_view size) {
    if (Stopping()) return;
    CQuote2* quote = MarketQuote(id);
    const int field = IBTickFieldId(CIBTickCallback::kSize, tickType);
    if (quote && field != 0 && quote->UpdateFromIBTick(field, IBDecimalToDouble(size))) Publish();
}

void CIBWrapper::tickGeneric(long id, int tickType, double value) {
    if (Stopping()) return;
    CQuote2* quote = MarketQuote(id);
    const int field = IBTickFieldId(CIBTickCallback::kGeneric, tickType);
    if (quote && field != 0 && quote->UpdateFromIBTick(field, IBGenericTickValue(tickType, value))) Publish();
}

void CIBWrapper::tickOptionComputation(long id, int tickType, double impliedVolatility, double delta,
                                       double gamma, double vega, double theta) {
    if (Stopping()) return;
    CQuote2* quote = MarketQuote(id);
    if (!quote) return;
    if (tickType == 13 || tickType == 83) {
        if (delta < kGreekLimit) quote->UpdateFromIBTick(204, delta);
        if (gamma < kGreekLimit) quote->UpdateFromIBTick(205, gamma);
        if (theta < kGreekLimit) quote->UpdateFromIBTick(207, theta);
        if (vega < kGreekLimit) quote->UpdateFromIBTick(206, vega);
        if (impliedVolatility < kGreekLimit) quote->UpdateFromIBTick(193, impliedVolatility * 100);
    } else if (tickType == 53) {
        quote->UpdateFromIBTick(193, impliedVolatility * 100);
    }
}

void CIBWrapper::winError(const std::string& text) {
    Log(Wide(text));
    ClientIdInUse = true;
}

void CIBWrapper::connectionClosed() {
    Connected = false;
    AccountFeed.ConnectionLost();
    Log(L"Connection Closed");
}

void CIBWrapper::contractDetails(long id, const CIBContractDetailsAnswer& details) {
    const CIBContract& c = details.contract;
    const bool bySymbol = c.secType == "STK" || c.secType == "FUND";
    const CString name = Wide(bySymbol ? c.symbol : c.localSymbol);
    const CString tail = L"," + Wide(c.secType) + L"," + Wide(c.currency) + L"]";
    const CString key1 = name + L"[" + Wide(c.exchange) + tail;
    const CString key2 = name + L"[" + Wide(c.exchange) + L"&" + Wide(c.primaryExchange) + tail;
    if (PendingHistoric && PendingHistoric->requestId == id) PendingHistoric->contractInfo = details;
    if (!StreamThread) return;
    CIBContractDetails forQuote;
    forQuote.longName = Wide(details.longName);
    forQuote.expiry = Wide(c.lastTradeDateOrContractMonth);
    forQuote.strike = c.strike;
    forQuote.right = Wide(c.right);
    bool changed = false;
    for (const CString& key : {key1, key2})
        if (CQuote2* quote = StreamThread->FindQuote(key)) changed |= quote->UpdateFromIBContract(forQuote);
    if (changed) Publish();
}

void CIBWrapper::contractDetailsEnd(long id) {
    if (!PendingHistoric || PendingHistoric->requestId != id) return;
    const CIBHistoricRequest& r = *PendingHistoric;
    Socket.reqHistoricalData(id, r.contract, "", r.duration, r.barSize, r.whatToShow, r.regularHours != 0, 1,
                             false);
}

void CIBWrapper::historicalData(long, const CIBBar& bar) {
    if (MsgThread) {
        FileHistoricBar(bar);
        return;
    }
    if (bar.open <= 0 && bar.high <= 0 && bar.low <= 0 && bar.close <= 0) return;
    if (!PendingHistoric) return;
    double time = ParseIBBarTime(bar.time);
    // Bars for the intraday array carry their end time.
    if (!PendingHistoric->dayBars && PendingHistoric->barMinutes > 0)
        time += PendingHistoric->barMinutes / 1440.0;
    PendingHistoric->AddBacklogBar(IBShownBarTime(time), bar);
}

void CIBWrapper::FinishBackfill(CQuote2* quote) {
    if (!PendingHistoric) return;
    if (quote && PendingHistoric->dayBars) {
        PendingHistoric->dayBars->AccumulateIntradayVolume();
        CIntradayHistoryRetrieval history;
        for (auto& day : PendingHistoric->dayBars->TakeDaySeries()) history.days.push_back(std::move(day));
        quote->StoreIntradayHistory(&history);
        quote->historyInFlight = 0;
    } else if (quote) {
        // Also an empty answer is handed on: it settles the quote's backfill instead of asking again.
        if (PendingHistoric->backlogBars) quote->AppendIntradayBars(PendingHistoric->backlogBars.get());
        quote->backfillInFlight = 0;
    }
    PendingHistoric->FreeBars();
    PendingHistoric.reset();
}

void CIBWrapper::historicalDataEnd(long id, const std::string&, const std::string&) {
    if (MsgThread) {
        FinishRetrieval();
        return;
    }
    CQuote2* quote = HistoricQuote(id);
    if (!quote) return;
    FinishBackfill(quote);
    HistoricRequests.Erase(id);
    AddStatusLine(kStreamLog, L"Backlog Data Received " + quote->GetSymbol());
    Publish();
}

void CIBWrapper::error(long id, int code, const std::string& rawText) {
    if (id == -999) {
        ResetOnConnectFail = true;
        return;
    }
    CString message = Wide(rawText);
    message.Replace(L"%", L"-");
    CString line;
    line.Format(L"%s (%d)", message.GetString(), code);
    CQuote2* marketQuote = id != -1 ? MarketQuote(id) : nullptr;
    CQuote2* historicQuote = id != -1 ? HistoricQuote(id) : nullptr;
    if (CQuote2* named = marketQuote ? marketQuote : historicQuote) line = named->GetSymbol() + L" " + line;
    const bool repeated = line == LastErrorText;
    if (!repeated) {
        LastErrorText = line;
        if (code != 10090) Log(line);
    }
    // An error answer to the account requests ends the refresh; the holder waits on nothing.
    if (StreamThread && AccountFeed.OnRequestError(Socket, id, code, line)) return;
    if (MsgThread && HistoricRequests.Contains(id) &&
        (code == 162 || code == 200 || code == 321 || code == 354 || code == 2117 || code == 2127)) {
        HandleHistoricError(id, code, rawText, repeated);
        return;
    }
    switch (code) {
        case 162:
            if (rawText.find("Historical data request pacing violation") != std::string::npos) {
                if (StreamThread && StreamThread->PacingErrorTime == 0)
                    StreamThread->PacingErrorTime = jov::MonotonicClock::Seconds();
                // The quote is asked for again once the pause is over.
                if (historicQuote) historicQuote->backfillInFlight = 0;
                if (historicQuote) historicQuote->historyInFlight = 0;
                if (PendingHistoric) {
                    PendingHistoric->FreeBars();
                }
            } else if (historicQuote) {
                FinishBackfill(historicQuote);
            }
            HistoricRequests.Erase(id);
            break;
        case 200:
        case 321:
        case 354:
        case 2117:
        case 2127:
            if (historicQuote) {
                FinishBackfill(historicQuote);
                HistoricRequests.Erase(id);
            } else if (marketQuote) {
                marketQuote->UpdateFromIBTick(kIBNotFoundFieldId, 2);
                Publish();
            }
            break;
        case 300:
            HistoricRequests.Erase(id);
            break;
        case 326:
            ClientIdInUse = true;
            break;
        case 503:
            TwsUpdateTime = jov::MonotonicClock::Seconds();
            break;
        case 507:
        case 509:
            Log(L"Connection Reset");
            ResetConnection();
            HistoricRequests.Erase(id);
            break;
        case 1102:
        case 2103:
        case 2104:
        case 2105:
        case 2106:
        case 2107:
        case 2108:
        case 2113:
        case 2119:
        case 2157:
        case 2158:
            if (StreamThread && StreamThread->notifyWindow)
                ::PostMessage(StreamThread->notifyWindow, kMsgProviderRequestOutcome, 0, kRequestSucceeded);
            break;
        case 10314:
            Log(L"Request incorrectly rejected - try UTC");
            if ((MsgThread || historicQuote) && Connected) {
                RequestHistory(historicQuote);
                if (ClientIdInUse) {
                    TakeIdBack(HistoricRequests);
                    Connected = false;
                }
            }
            break;
        default:
            break;
    }
}

void CIBWrapper::currentTime(long long) {
    KeepAliveDeadline = NowSeconds() + kKeepAliveAnswer;
    KeepAliveAnswered = true;
}

void CIBWrapper::rerouteMktDataReq(long id, long long, const std::string& exchange) {
    CQuote2* quote = MarketQuote(id);
    if (!quote) return;
    CString line;
    line.Format(L"Use different symbol, %s needs to be rerouted to %s to request data",
                quote->GetSymbol().GetString(), Wide(exchange).GetString());
    Log(line);
}

void CIBWrapper::position(const std::string& account, const CIBContract& contract, std::string_view position,
                          double averageCost) {
    if (StreamThread) AccountFeed.OnPosition(account, contract, position, averageCost);
}

void CIBWrapper::positionEnd() {
    if (StreamThread) AccountFeed.OnPositionEnd(Socket);
}

void CIBWrapper::accountSummary(long id, const std::string& account, const std::string& tag,
                                const std::string& value, const std::string& /*currency*/) {
    if (StreamThread) AccountFeed.OnAccountSummary(id, account, tag, value);
}

void CIBWrapper::accountSummaryEnd(long id) {
    if (StreamThread) AccountFeed.OnAccountSummaryEnd(Socket, id);
}
