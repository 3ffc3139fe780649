#pragma once
// The intraday data of one symbol of one historic database: the stored days, the live day built
// from the quote's ticks, and the same days grouped into longer bars, one store per interval.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/database/date_index.h"
#include "engine/historic/dbmanager/intraday_field_answers.h"
#include "engine/historic/intraday/intraday_day_by_interval.h"
#include "engine/quotes/quote_intraday_links.h"

class CVDBRecHistIntraday;
class CVDBTableIntraOHLCV;

class CIntradayManager : public CDateIndex, public IQuoteIntradayHistory, public IIntradayFieldAnswers {
  public:
    CIntradayManager(std::int32_t symbolNumber, const CString& symbol, std::int32_t historicSourceId,
                     std::int32_t realtimeSourceId, CSymbolPeriodCache* cache);
    ~CIntradayManager() override;

    // The store of `minutes` per bar, created (from the one-minute store) when missing.
    CIntradayDayByInterval* GetDaysByInterval(std::int32_t minutes);
    bool HasDays(std::int32_t day);
    // Reads every day of the record's selection (the symbol's HistDataIntraday rows).
    void LoadDays(CVDBRecHistIntraday& record) override;
    // A stored day read from the database, with its 1-based row; FinishLoad ends the load.
    void LoadDay(std::unique_ptr<CIntradayDay> day, std::int32_t position);
    void FinishLoad();
    // Takes the newest day of a fetched history as the live day (an older one gives an empty
    // live day for today).
    void SetLiveDay(std::unique_ptr<CIntradayDay> day);
    // Feeds a tick to every store with a live day; the new sum of trade sizes.
    double FeedTick(double time, double price, long size, double volume);
    // Asks the engine for the symbol's live quote, so that its ticks reach the live day.
    void RequestLiveQuote();
    // Refills the positions database's IntraOHLCV table with every day of every store; the
    // number of rows written.
    std::int32_t ExportToIntraOHLCV(CVDBTableIntraOHLCV& table, std::int32_t mode);
    bool Answer(std::int32_t fieldId, std::int32_t time, std::int32_t interval, const CIntradayQuery& query,
                CFieldAnswer& answer);
    // The query of a request row: the trading-hours option picks the bars walked (0 regular
    // hours, 1 every bar, 2 and 3 the same with only the bars that traded), a range runs from
    // the row's day and time to the end day and time of its extended cells.
    static CIntradayQuery QueryOf(std::int32_t day, std::int32_t indicatorKind,
                                  const CHistoricalsJOV2SymbolInfoParams& params);

    // IIntradayFieldAnswers
    bool AnswerField(std::int32_t fieldId, std::int32_t day, std::int32_t indicatorKind,
                     const CHistoricalsJOV2SymbolInfoParams& params, CFieldAnswer& answer) override;

    // IQuoteIntradayHistory
    void AddTick(double time, double price, long size, double cumulativeVolume) override {
        FeedTick(time, price, size, cumulativeVolume);
    }
    void AddDay(std::unique_ptr<IIntradayDayBlock> block) override;

    std::int32_t RealtimeSourceId() const { return realtimeSourceId_; }
    double FirstPrice() const { return firstPrice_; }
    double LastPrice() const { return lastPrice_; }
    double High() const { return high_; }
    double Low() const { return low_; }
    const std::map<std::int32_t, std::unique_ptr<CIntradayDayByInterval>>& Stores() const { return stores_; }

  private:
    void NotifyChanged();

    std::int32_t realtimeSourceId_;
    std::mutex storesLock_;
    std::map<std::int32_t, std::unique_ptr<CIntradayDayByInterval>> stores_;
    double firstPrice_ = 0, lastPrice_ = 0, high_ = 0, low_ = 0, sizes_ = 0, volumes_ = 0;
};
