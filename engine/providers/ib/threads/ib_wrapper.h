#pragma once
// CIBWrapper: one connection to the trading workstation and what its messages do. It has one
// owner. The Interactive Brokers streaming thread's wrapper connects, subscribes the thread's
// quotes (market data with the generic ticks of the quote's security type, contract details),
// asks for intraday backfills one at a time and writes ticks, names, bars and error outcomes
// into the quote records. A message thread of the IB history pool (source 1004) has its own
// wrapper, which asks for the history of the thread's current retrieval and files the bars in
// the retrieval's bar set. Both keep the connection alive with a current-time probe every 10 s.
// Every call, the callbacks included, runs in the owner's thread.

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/providers/ib/ib_callbacks.h"
#include "engine/providers/ib/ib_client_socket.h"
#include "engine/providers/ib/ib_historic_request.h"
#include "engine/providers/ib/threads/ib_account_feed.h"
#include "engine/providers/ib/threads/ib_request_table.h"
#include "platform/win/cstring.h"

class CMsgThreadBase;
namespace jov::net {
class CConnectionBackoff;
}
class CQuote2;
class CStreamingThreadIB;

// A bar time of the workstation, "yyyymmdd  hh:mm:ss" or a date alone, as an OLE date; 0 when
// it does not parse.
double ParseIBBarTime(const std::string& text);

class CIBWrapper : public IIBCallbacks {
  public:
    // Exactly one owner is given.
    explicit CIBWrapper(CStreamingThreadIB* streamThread, CMsgThreadBase* msgThread = nullptr);
    ~CIBWrapper() override;

    // The generic-tick list sent with a market data request for the security type.
    static const char* GenericTicksFor(const CString& securityType);

    void Connect();
    void SubscribeQuote(CQuote2* quote);
    // A backfill of the quote (streaming owner), or the history of the message thread's
    // current retrieval (message-thread owner, no quote).
    void RequestHistory(CQuote2* quote);
    void ProcessMessages();
    void Disconnect();

    // Market data of a detached quote stops (its ids leave the map).
    void CancelQuote(CQuote2* quote);
    // Closes a live connection and tells the callbacks, as after a reset.
    void ResetConnection();
    // Connected, the socket open, and no historical request holding bars in flight.
    bool CanTakeHistoricRequest() const;
    bool IsConnected() const { return Connected; }

    // IIBCallbacks.
    void tickPrice(long id, int tickType, double price) override;
    void tickPriceWithSize(long id, int tickType, double price, int sizeTickType,
                           std::string_view size) override;
    void tickSize(long id, int tickType, std::string_view size) override;
    void tickOptionComputation(long id, int tickType, double impliedVolatility, double delta, double gamma,
                               double vega, double theta) override;
    void tickGeneric(long id, int tickType, double value) override;
    void winError(const std::string& text) override;
    void connectionClosed() override;
    void contractDetails(long id, const CIBContractDetailsAnswer& details) override;
    void contractDetailsEnd(long id) override;
    void error(long id, int code, const std::string& text) override;
    void historicalData(long id, const CIBBar& bar) override;
    void historicalDataEnd(long id, const std::string& start, const std::string& end) override;
    void currentTime(long long time) override;
    void rerouteMktDataReq(long id, long long conId, const std::string& exchange) override;
    void position(const std::string& account, const CIBContract& contract, std::string_view position,
                  double averageCost) override;
    void positionEnd() override;
    void accountSummary(long id, const std::string& account, const std::string& tag, const std::string& value,
                        const std::string& currency) override;
    void accountSummaryEnd(long id) override;

    // State, in the order the connection logic reads it.
    CIBRequestTable MarketDataRequests;
    CIBRequestTable HistoricRequests;
    long NextRequestId = 1;
    CStreamingThreadIB* StreamThread;
    CMsgThreadBase* MsgThread;
    bool ClientIdInUse = false;
    int ClientIdOffset = 100;
    CString LastErrorText;
    bool WeekendBarSeen = false;
    int DisconnectCount = 0;
    // Contract keys of the historical requests of the last pacing window.
    std::deque<std::pair<CString, double>> RecentContracts;  // key, monotonic seconds asked
    CIBClientSocket Socket;
    std::time_t KeepAliveDeadline = 0;
    double TwsUpdateTime = 0;  // monotonic seconds of the last TWS update notice; 0 for none
    bool ResetOnConnectFail = false;
    bool Connected = false;
    bool KeepAliveAnswered = false;
    std::unique_ptr<CIBHistoricRequest> PendingHistoric;
    // The later id a quote got when it was subscribed again while it held its first one.
    std::unordered_map<CQuote2*, long> SecondRequestIds;
    // The streaming owner's account data (the message-thread owner never asks for it).
    CIBAccountFeed AccountFeed;

  private:
    // The owner's status log: source 8 for the streaming thread, 1004 for the history pool.
    int LogId() const;
    // The pauses between tries of the workstation at the port setting, shared by every wrapper.
    jov::net::CConnectionBackoff& WorkstationBackoff() const;
    void Log(const CString& text) const;
    // The message-thread owner's side of the history callbacks.
    void FileHistoricBar(const CIBBar& bar);
    void FinishRetrieval();
    void HandleHistoricError(long id, int code, const std::string& text, bool repeated);
    CQuote2* MarketQuote(long id) const { return MarketDataRequests.Find(id); }
    CQuote2* HistoricQuote(long id) const;
    // Files the quote under the id in the map and in the quote's request-id fields.
    void FileRequest(CIBRequestTable& table, long id, CQuote2* quote);
    // Takes the last handed-out id back from the map and from its quote.
    void TakeIdBack(CIBRequestTable& table);
    // Ends the pending backfill with the bars that arrived.
    void FinishBackfill(CQuote2* quote);
    // Waits out the pacing hold of a contract asked for within the last 15 s.
    void HoldForPacing(const CString& key);
    void Publish() const;
    bool Stopping() const;
    // Messages other than the timer wait in the owner thread's queue.
    bool OwnerHasWork() const;
};
