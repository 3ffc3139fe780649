#pragma once
// CDataConnectionStockWatchHistoric: the historical connection of the Stockwatch sources (1007
// US exchanges, 1008 Canadian exchanges). A market-day job loads, for every exchange switched
// on, the latest complete market day and the days before it (setting 105) from the provider's
// day files into the source's database: a day recorded as loaded is skipped, a file already on
// disk is loaded without a download. A symbol job fetches the symbol's last 360 days. The login
// id and password travel only percent-encoded in the request; log lines carry file names only.

#include <cstdint>
#include <memory>

#include "engine/historic/thread/data_connection.h"
#include "engine/providers/stockwatch/stockwatch_exchange_letters.h"

class CHistDBManager;
class CStockWatchMarketDays;

class CDataConnectionStockWatchHistoric : public CDataConnection {
  public:
    // Tries of one market day whose reply cannot be saved.
    static constexpr int kSaveTries = 3;

    explicit CDataConnectionStockWatchHistoric(CMsgThreadBase* owner);
    ~CDataConnectionStockWatchHistoric() override;

    bool RetrieveHistory() override;
    // The next exchange letter of the source that is switched on; empty when none is left.
    CString NextExchangeLetter();
    // Every switched-on exchange; true when all were processed.
    bool LoadMarketDays();
    // GET of the path on the Stockwatch host (its scheme from the setting).
    bool DownloadPage(const CString& address, CString& page, int& error) override;

    // The latest market day whose bars are final: today from 16:30 exchange time, else the
    // day before; a weekend goes back to its Friday.
    static std::int32_t LatestCompleteMarketDay();

  private:
    bool RetrieveSymbol();
    // Downloads or finds one day file of the current exchange; false ends the whole load.
    bool CollectDay(const CString& letter, std::int32_t day);
    // The failure end: "NO CONNECT" without bars.
    bool Fail();

    StockwatchExchangeLetters letters_;
    std::int32_t letterCursor_ = 0;
    std::unique_ptr<CStockWatchMarketDays> exchangeFiles_;
    CHistDBManager* database_ = nullptr;
    CString loginId_;
    CString password_;
};
