#pragma once
// The bars one retrieval produced for one symbol and kind, in ascending day order for the dated
// kinds and in arrival order for the raw kinds, with the outcome flags the store reads.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/model/bars/corporate_action_items.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/profitscore_stream_info.h"
#include "engine/model/intraday_day/intraday_day.h"
#include "platform/win/cstring.h"

// A distribution of a Tiingo history line: seven texts and its day.
struct CHistoricDividendItem {
    CString texts[7];
    std::int32_t day = 0;
};

// A split of a Tiingo history line: five texts and its day.
struct CHistoricSplitItem {
    CString texts[5];
    std::int32_t day = 0;
};

// What a provider tells of the symbol beside its bars: its name and exchange and its corporate
// actions. Empty texts and lists leave the stored values as they are.
struct CSymbolDetailsBlock {
    CString name;
    CString exchange;
    std::vector<CDividendItem> dividends;
    std::vector<CSplitItem> splits;
};

// Tradier's bundle: the profile's name and exchange, the corporate actions in Tradier's form and
// whether the symbol's historic options were fetched with it.
struct CTradierBundle : CSymbolDetailsBlock {
    bool historicOptionsDone = false;
};

struct CEODHDHistoricExtras;
struct CFMPDataLists;

class CHistoricBarSet {
  public:
    // Outcome codes of EvaluateGap.
    enum GapStatus : std::int32_t {
        kNothingNotable = 0,
        kSingleBarWideSpan = 10,
        kNoBar = 100,
        kOneDay = 1000,
        kNearRequestedStart = 10000,
        kLaterThanRequestedStart = 110000,
        kFewerThanSpan = 1000000,
    };

    CHistoricBarSet() = default;
    CHistoricBarSet(const CHistoricBarSet&) = delete;
    CHistoricBarSet& operator=(const CHistoricBarSet&) = delete;
    CHistoricBarSet(CHistoricBarSet&&) = default;
    CHistoricBarSet& operator=(CHistoricBarSet&&) = default;

    // Takes ownership of the bar. True when it was stored, false when refused or merged.
    bool AddBar(std::unique_ptr<CHistoricBar> bar);
    // Sets Status and possibly Complete; once, after the last bar of a reply.
    void EvaluateGap();
    // Settings that shape the set of a source: Yahoo sets refuse bars without volume when the
    // setting asks for it.
    void ApplySourceSettings();
    void Clear();

    const std::list<std::unique_ptr<CHistoricBar>>& Bars() const { return bars_; }
    std::list<CHistoricDividendItem>& Dividends() { return dividends_; }
    std::list<CHistoricSplitItem>& Splits() { return splits_; }
    std::int32_t BarCount() const { return static_cast<std::int32_t>(bars_.size()); }
    // The intraday kinds' bars: one one-minute day series per day, ascending by day.
    const std::vector<std::unique_ptr<CIntradayDay>>& DaySeries() const { return daySeries_; }
    std::vector<std::unique_ptr<CIntradayDay>> TakeDaySeries();
    // Recomputes the cumulative volume of every day series from its bars' volumes.
    void AccumulateIntradayVolume();
    // After the last bar of an intraday reply: recomputes the running volumes and keeps only the
    // days asked for, today's day alone for the current-day kind (8), the days from the
    // requested start on otherwise (all of them without a requested start).
    void DropOldIntraday();
    // Removes the day series at the tail whose day is not before `day`.
    void TrimDaysFrom(std::int32_t day);
    // Removes the oldest day series.
    void DropFirstDay();

    std::int32_t Status = 0;
    CString symbol;
    std::int32_t Kind = 0;
    std::int32_t sourceId = 0;
    bool InvalidSymbol = false;
    std::int32_t FirstDay = 0;
    std::int32_t LastDay = 0;
    bool Complete = false;
    std::int32_t RequestedStart = 0;
    std::int32_t RequestedSpan = 0;
    bool ConnectionFailed = false;
    // With ConnectionFailed: the provider could not be reached at all. Its outage is told once
    // on the source's status log, so the store writes no line of its own for the symbol.
    bool PeerUnreachable = false;
    // With ConnectionFailed: every client that asked for the symbol has gone, so the store does
    // not queue it again; the next request or the next refresh does.
    bool Unwatched = false;
    // With ConnectionFailed: the provider answered, but with nothing usable (an error page, a
    // text that is no chart): the symbol is asked again after this pause, which the source's
    // pass keeps, not at once.
    double RetryAfterSeconds = 0;
    // With ConnectionFailed: the retrieval ended before any provider was asked (no connection to
    // ask it through, the workstation not connected yet or busy with another request): nothing
    // was answered, so the symbol is not held back as one answered badly.
    bool ProviderNotAsked = false;
    bool ReloadAll = false;
    bool LimitReached = false;
    bool RejectZeroVolume = false;
    std::int32_t FetchCount = 0;
    CString longName;
    // The dividends and splits common to every provider, merged into the database with the bars.
    std::vector<CDividendItem> dividendList;
    std::vector<CSplitItem> splitList;
    CString secondName;
    // The provider's symbol block, Tradier's bundle and the own data service's company
    // details, when the retrieval brought them.
    std::unique_ptr<CSymbolDetailsBlock> symbolBlock;
    std::unique_ptr<CTradierBundle> tradier;
    std::unique_ptr<CSymbolDetailsBlock> ownServiceBlock;
    // EODHD's side lists (dividends, splits, short interest, market capitalisation) of the
    // retrieval; shared so that this header needs only the name.
    std::shared_ptr<CEODHDHistoricExtras> eodhdExtras;
    // FMP's side lists (dividends, splits, market capitalisation) of the retrieval.
    std::shared_ptr<CFMPDataLists> fmpLists;
    // The last day asked for, and ProfitScore's description of the stream the bars came from.
    std::int32_t RequestedEnd = 0;
    std::unique_ptr<CProfitScoreStreamInfo> profitScoreInfo;

    std::int32_t seriesCount = 0;

  private:
    bool IsRawKind() const { return Kind == 4 || Kind == 6; }
    bool AddIntradayBar(const CHistoricBar& bar);
    bool AddDatedBar(std::unique_ptr<CHistoricBar> bar);
    void Widen(std::int32_t day);

    std::list<std::unique_ptr<CHistoricBar>> bars_;
    // The exchange's today when the first dated bar came: every earlier day is complete, so only
    // the newest days of a long answer ask the clock again.
    std::int32_t completeBeforeDay_ = 0;
    std::vector<std::unique_ptr<CIntradayDay>> daySeries_;
    std::int32_t currentDay_ = -1;
    CIntradayDay* currentSeries_ = nullptr;
    std::list<CHistoricDividendItem> dividends_;
    std::list<CHistoricSplitItem> splits_;
};
