#pragma once
// CDataConnectionBrokerHistory: the history connections of the signed-in brokers (TD Ameritrade,
// Tradier): one request of the planned range through the broker's client. When the plan starts
// right at the stored history's first day, the request reaches 30 days further back, so that
// the newest stored bars are fetched again and corrected. A failed request leaves its set marked
// ConnectionFailed and "NO CONNECT", and logs "Connection Failed".
//
// For the streaming threads' backfill pools they also fill a live quote record's intraday data:
// the recent minute bars for its intraday array, or today's minute bars for its intraday store.

#include <memory>

#include "engine/historic/thread/data_connection.h"

class CQuote2;
class HistoricSymbolState;

class CDataConnectionBrokerHistory : public CDataConnection {
  public:
    static constexpr std::int32_t kOverlapDays = 30;

    CDataConnectionBrokerHistory(CMsgThreadBase* owner, std::int32_t sourceId)
        : CDataConnection(owner), sourceId_(sourceId) {}
    bool RetrieveHistory() override;
    // The recent minute bars of the quote's symbol, appended to its intraday array. True unless
    // the owner is stopping: a failed request is logged and counts as handled.
    bool RequestIntradayBackfill(CQuote2& quote);
    // Today's minute bars of the quote's symbol, handed to its intraday store; as above.
    bool RequestCurrentDayBackfill(CQuote2& quote);

    // The start day asked for: the planned start, moved back by the overlap when it is the
    // reference day of the stored history; never below day 1.
    static std::int32_t OverlapStart(std::int32_t plannedStart, std::int32_t firstStoredDay,
                                     std::int32_t requestedStartDay);

  protected:
    struct Request {
        int kind = 1;  // 1 daily, 2 weekly, 3 monthly
        std::int32_t start = 0;
        std::int32_t end = 0;
    };
    // Opens the broker's client before anything is planned.
    virtual void OpenClient() = 0;
    // Runs the broker's request; its bar set (null when it made none) goes to `bars`. False when
    // the request failed.
    virtual bool Fetch(const Request& request, HistoricSymbolState& state,
                       std::unique_ptr<CHistoricBarSet>& bars) = 0;
    // Runs the broker's intraday request of the kind (4 recent bars, 8 today) for the symbol,
    // without a range or a request state; as Fetch.
    virtual bool FetchIntraday(int kind, const CString& symbol, std::unique_ptr<CHistoricBarSet>& bars) = 0;

  private:
    // The shared steps of both backfills; `hand` gives the received set to the quote.
    bool RunIntradayBackfill(int kind, CQuote2& quote, const wchar_t* requestText,
                             void (*hand)(CHistoricBarSet& bars, CQuote2& quote));

    std::int32_t sourceId_;
};
