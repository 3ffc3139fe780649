#pragma once
// CGridSQN: the list of the SQN window: a date, the index's 100-day SQN, its market type, ATR %
// and the index's name, exchange, last price and times. Its refresh asks the historical thread,
// through the request router, for the S&P 500's SQN and average true range from the Yahoo
// history; the answers are not read here, so the list stays empty. The list can draw its rows
// into the SQN chart, newest last.

#include <cstdint>
#include <functional>

#include "engine/gui/grid_ctrl.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CChartSQN;
class CRequestArray;

struct CSQNGridServices {
    // Long option 123 at 1: the historic databases are open.
    std::function<bool()> historicReady;
    // Answers a request in the calling thread; the grid frees it as soon as the call returns.
    std::function<void(CRequestArray& request)> routeRequest;
    // Long option 69 at 1: the grid draws with the larger font.
    std::function<bool()> useLargerFont;

    // The running engine's options and router.
    static CSQNGridServices FromEngine();
};

class CGridSQN : public CjovBCGPGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"SQNVIEW";
    static constexpr const wchar_t* kIndexSymbol = L"^GSPC";
    static constexpr LONG kYahooHistoric = 1001;
    // The SQN over 100 days and the average true range over 20, each for the latest bar.
    static constexpr LONG kSQNField = 40040;
    static constexpr LONG kSQNDays = 100;
    static constexpr LONG kAverageTrueRangeField = 40006;
    static constexpr LONG kAverageTrueRangeDays = 20;
    static constexpr LONG kLatestBar = -9999;

    explicit CGridSQN(CSQNGridServices services);

    // The nine columns (Date fixed, the first two frozen), the larger font with option 69, two
    // header lines and the layout saved under the state key; then a refresh.
    void InitGrid() override;
    // Empties the list; with the historic databases open, routes the SQN request and then the
    // average true range request.
    void Refresh();
    // The chart's two series from the rows, oldest first, each labelled with its row's date;
    // then the chart's bands and axes.
    void FillSQNChart(CChartSQN& chart);

    std::int32_t GetDateColumn() const { return m_nDate; }
    std::int32_t GetSQNColumn() const { return m_nSQN; }
    std::int32_t GetMarketTypeColumn() const { return m_nMarketType; }
    std::int32_t GetATRColumn() const { return m_nATR; }
    std::int32_t GetNameColumn() const { return m_nName; }
    std::int32_t GetExchangeColumn() const { return m_nExchange; }
    std::int32_t GetLastPriceColumn() const { return m_nLastPrice; }
    std::int32_t GetLastTradeTimeColumn() const { return m_nLastTradeTime; }
    std::int32_t GetLastUpdateColumn() const { return m_nLastUpdate; }

  private:
    void RouteFieldRequest(LONG fieldId, LONG days);
    // The number in a cell; 0 for a cell without one.
    double CellNumber(std::int32_t row, std::int32_t column);

    CSQNGridServices m_services;
    std::int32_t m_nDate = -1;
    std::int32_t m_nSQN = -1;
    std::int32_t m_nMarketType = -1;
    std::int32_t m_nATR = -1;
    std::int32_t m_nName = -1;
    std::int32_t m_nExchange = -1;
    std::int32_t m_nLastPrice = -1;
    std::int32_t m_nLastTradeTime = -1;
    std::int32_t m_nLastUpdate = -1;
};
