#pragma once
// CTDAHistoricSimple: the price history of one symbol from TD Ameritrade's market-data REST
// interface as a bar set of the historical source 1005. The historical connection of that
// source opens it, asks for one history and takes the bar set. Requests of all threads are
// paced to two a second.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/json_item.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/curl_single.h"
#include "engine/providers/tda/tda_helper_functions.h"

class CTDAHistoricSimple : public CjovCurlSingle, public CTDAHelperFunctions {
  public:
    static constexpr int kHistoricLog = 1005;
    static constexpr int kRealtimeLog = 9;
    static constexpr int kPacingMs = 500;
    static constexpr int kRejectedWaitMs = 1000;

    // Renews the access token when due and opens the request with it as the bearer.
    bool Open();
    // Kind 1 daily, 2 weekly, 3 monthly, others minutes (7 from the first day, 8 today only);
    // firstDay 0 for none. True when the answer was handled (bars, an empty answer, an unknown
    // symbol); false when the request could not be sent, the server did not answer or rejected
    // it: ask again later.
    bool RequestPriceHistory(int kind, const CString& symbol, int firstDay, bool outOfRange);
    bool ParsePriceHistory();
    // Reads the candles of a price-history answer into the bar set, by the set's kind (public for
    // the benchmark).
    void ReadCandles(std::string_view json);

    // The caller takes it over.
    std::unique_ptr<CHistoricBarSet> barSet;

  private:
    bool outOfRange_ = false;
};

// One candle of a price-history answer (TD Ameritrade's and Schwab's share the shape).
struct CCandleValues {
    double open = 0, high = 0, low = 0, close = 0, volume = 0, datetime = 0;
};
// Walks a price-history answer: its "empty" flag and each of its "candles", handed to addCandle
// (a member a candle lacks keeps the previous candle's value). Returns the number of candles.
int ReadPriceHistoryCandles(CJsonItem& root, bool& empty,
                            const std::function<void(const CCandleValues&)>& addCandle);

// The bar date of a candle's "datetime" (milliseconds since 1970 UTC) as an Excel date rounded
// to 0.00001 day, before any shift to exchange time.
double CandleDate(double epochMillis);
