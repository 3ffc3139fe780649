#pragma once
// CIQFeedConnectHistoric: one history request to the local IQFeed client on its lookup port:
// one command, one reply read until "!ENDMSG!", the bars collected in a bar set that the owner
// takes when the session is finished. Owners: the IQFeed streaming thread (intraday backfill,
// kinds 4 and 8), the IQFeed historical source (kinds 'D', 'W', 'M', 'I') and the historic
// thread's intraday-file downloads (kind 6).

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/iqfeed/iqfeed_quarter_files.h"
#include "engine/providers/iqfeed/iqfeed_session.h"
#include "platform/win/win_types.h"

class CQuote2;
class HistoricSymbolState;

class CIQFeedConnectHistoric : public CIQFeedSession {
  public:
    static constexpr std::int32_t kStreamBackfill = 4;
    static constexpr std::int32_t kIntradayDownload = 6;
    static constexpr std::int32_t kDayBackfill = 8;

    CIQFeedConnectHistoric();
    ~CIQFeedConnectHistoric() override;

    bool Connect();
    void RequestStreamBackfill(CQuote2* quote);
    void RequestIntradayBackfill(CQuote2* quote);
    void RequestHistory(const HistoricSymbolState& state);
    // The intraday-file download: bars of the interval (minutes when inMinutes), or ticks for
    // an interval below one second.
    void RequestIntradayDownload(const CString& symbol, std::int32_t interval, bool inMinutes);
    CString FormatHistoryRequest(std::int32_t kind, const CString& symbol, std::int32_t count) const;

    void OnComplete() override;
    bool CheckErrorLine(const char* bytes, int& position, int count);

    bool IsFinished() const { return m_nConnectionState == kOpenStateFinished; }
    std::unique_ptr<CHistoricBarSet> TakeBarSet() { return std::move(bars_); }
    CHistoricBarSet* BarSet() const { return bars_.get(); }
    CQuote2* GetQuote() const { return quote_; }
    std::int32_t RetrievalKind() const { return kind_; }
    int SyntaxErrorCount() const { return syntaxErrors_; }

  private:
    // Makes the bar set and sends the command; a symbol that would break the command ends the
    // request at once as an invalid symbol.
    void Send(const CString& symbol, const CString& command);
    void NewBarSet(const CString& symbol, std::int32_t kind, std::int32_t sourceId);
    // The bar interval in seconds of a kind's request (below 1: ticks).
    std::int32_t IntervalSecondsOf(std::int32_t kind) const;
    void RequestQuoteBackfill(CQuote2* quote, std::int32_t kind, const wchar_t* logText,
                              std::atomic<BYTE>& inFlight, std::int32_t format, std::int32_t count);
    CString FilterTime(std::int32_t optionId) const;
    void Finish();

    int syntaxErrors_ = 0;
    std::int32_t kind_ = 0;
    std::int32_t barFormat_ = -1;
    std::int32_t downloadInterval_ = 60;
    bool downloadInMinutes_ = false;
    std::int32_t intradayDays_ = 0;
    std::unique_ptr<CHistoricBarSet> bars_;
    CQuote2* quote_ = nullptr;
    std::unique_ptr<CIQFeedQuarterFiles> quarterFiles_;
};
