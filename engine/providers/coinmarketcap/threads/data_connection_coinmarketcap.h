#pragma once
// CDataConnectionCoinmarketcap: the connection the CoinMarketCap streaming thread makes for one
// pass. It fetches every CoinMarketCap listing and applies them to the CoinMarketCap quote set,
// then reports the outcome in the source's status log and to the notification window. It
// produces no bars.

#include <atomic>
#include <cstdint>

#include "engine/historic/thread/data_connection.h"
#include "platform/win/hwnd.h"

class CDayQuote;

// What the streaming thread lends the connection for its pass.
struct CListingsPassOwner {
    const std::atomic<bool>* stopRequested = nullptr;
    HWND notifyWindow = nullptr;
    std::int32_t sourceId = 2;
};

class CDataConnectionCoinmarketcap : public CDataConnection {
  public:
    explicit CDataConnectionCoinmarketcap(CListingsPassOwner owner);
    ~CDataConnectionCoinmarketcap() override = default;

    // No message thread owns this connection, so there is no retrieval to run: false.
    bool RetrieveHistory() override { return false; }

    // Fetches the listings into the quote set (whose symbol map names the quotes). False when a
    // stop was requested before it began, otherwise true whatever the fetch gave: the outcome
    // is "Connection OK" or "Connection Failed" in the log, and `changed` after a good fetch.
    bool RequestListings(CDayQuote* quoteSet);

    // Set when the listings were applied: the streaming thread then publishes the source.
    bool changed = false;

  private:
    void Report(bool fetched) const;

    CListingsPassOwner passOwner_;
};
