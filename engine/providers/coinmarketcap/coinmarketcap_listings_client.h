#pragma once
// CCurlCoinMarketCap: one fetch of the CoinMarketCap listings (every listed crypto currency,
// priced in US dollars) for the CoinMarketCap quote set, page by page, and their application
// to the set's quote records. The API key travels only in the "X-CMC_PRO_API_KEY" header.

#include <map>
#include <memory>
#include <string>

#include "engine/net/curl_single.h"
#include "engine/providers/coinmarketcap/raw_quote_coinmarketcap.h"

class CDayQuote;

class CCurlCoinMarketCap : public CjovCurlSingle {
  public:
    // Listings asked for per page; a shorter page is the last one.
    static constexpr int kPageLimit = 3000;
    // The result of a page the service refused for its key.
    static constexpr int kKeyRejected = -1;

    // The quote set is borrowed for the whole fetch.
    explicit CCurlCoinMarketCap(CDayQuote* quoteSet) : quoteSet_(quoteSet) {}

    // Opens the request on the API base setting with the key header.
    bool Open();
    // Requests one page of listings starting at `start` (1 for the first).
    bool RequestPage(int start);
    // Reads the page just requested: its count of listings, 0 when nothing was read, -1 when
    // the service rejected the key (the key state becomes 2).
    int ParseListingsResponse();
    // Applies every filed listing to the quote set (adding the symbols it lacks) and empties
    // the listings. Only after a fetch whose pages were all read do the unnamed quotes that
    // were not listed get the empty record.
    void ApplyListingsToQuotes();
    // Open, every page, then the application of the listings: true when every page was read.
    bool FetchAllListings();

    // False once a page of this fetch could not be read (transfer error, empty or no listing
    // JSON, key refused): the set then keeps what it had for the symbols that were not listed.
    bool AllPagesRead() const { return allPagesRead_; }
    int ListingCount() const { return static_cast<int>(listings_.size()); }

  private:
    // Files a record under its symbol, or under symbol-2, symbol-3... when that is taken.
    void File(std::unique_ptr<CRawQuoteCoinMarketCap> record);
    // Reads the body; -2 for a body that holds no listing answer.
    int ReadBody();

    CDayQuote* quoteSet_;
    std::map<std::wstring, std::unique_ptr<CRawQuoteCoinMarketCap>> listings_;
    bool allPagesRead_ = true;
};
