#pragma once
// CSchwabSimpleRequest: one HTTPS request to the Schwab API, made on the stack of the code that
// needs Schwab data. It runs the OAuth 2 token calls (authorization-code and refresh grants with
// HTTP Basic client authentication), opens authorised requests with the bearer token, and runs
// the REST requests by kind with their answer readers (accounts, account numbers, transactions,
// user preference). No order or trading path is ever called.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/bars/historic_bar_set.h"

#include "engine/net/curl_single.h"
#include "engine/net/read_write_file_helper.h"
#include "platform/win/cstring.h"

class CAccountInfo;
class HistoricSymbolState;
class CRawQuoteSchwabBase;
class CJsonItem;
class CSchwabInfo;

// The request kinds this client runs (the market-data kinds share the numbering).
enum SchwabRequestKind : std::int32_t {
    kSchwabQuote = 0,
    kSchwabUserPreference = 1,
    kSchwabExpirations = 3,
    kSchwabChainCalls = 4,
    kSchwabChainPuts = 5,
    kSchwabUnderlyingQuote = 6,
    kSchwabAccountNumbers = 7,
    kSchwabAccounts = 8,
    kSchwabTransactions = 9,
    kSchwabCallsFirstHalf = 10,
    kSchwabPutsFirstHalf = 11,
    kSchwabCallsSecondHalf = 12,
    kSchwabPutsSecondHalf = 13,
};

class CSchwabSimpleRequest : public CjovCurlSingle, public CReadWriteFileHelper {
  public:
    // What RequestTokens gives.
    enum TokenResult { kTokenDone = 0, kCodeExpired = 1, kUnsupportedTokenType = 2 };
    static constexpr std::int32_t kHistoricSourceId = 1028;

    CSchwabSimpleRequest();

    // Makes sure the access token is valid and opens the request for authorised calls; false
    // when no valid token could be had (nothing is opened then).
    bool PrepareBearerRequest();
    // With a code, exchanges it (percent-decoded once) for tokens; with an empty code, refreshes
    // the access token. Holds the holder's lock through its caller.
    int RequestTokens(const CString& code);
    // Reads the answer of a token call (codeGrant: of a code exchange) and stores its tokens.
    int ReadTokenAnswer(bool codeGrant);

    // Performs the GET of the kind's path and reads the answer; false when it could not be
    // performed, else the reader's result.
    bool RunRequest(std::int32_t kind, const CString& text);
    // The path of the kind (kept in lastPath); the text is the account key of the transactions.
    CString BuildRequestPath(std::int32_t kind, const CString& text);
    // GETs a market-data path (its query already percent-encoded) and hands over the answer's
    // body; false when it could not be performed or the transfer failed (the error text goes
    // to the Schwab log).
    bool FetchBody(const CString& path, std::string& body);
    // Reads the completed answer with the kind's reader; true for an answer that is not JSON.
    bool DispatchAnswer(std::int32_t kind);
    // Accounts with positions, account numbers, then each account's transactions into the
    // holder's pending list. False (the current list stays) when the accounts answer was not a
    // readable 200 answer.
    bool RefreshAccounts();

    // The price history of the symbol as a bar set of the historical source 1028 (kind 1 daily,
    // 2 weekly, 3 monthly, other kinds minutes; start day 0 for the last days). False only when
    // Schwab refused the request for its rate (the set then carries the retry mark); an answer
    // that is not data, or a request that could not be sent, gives true. With the symbol's
    // historic record the symbol's quote is asked first, and its name and exchange go with the
    // bars to the historic database.
    bool RequestPriceHistory(std::int32_t kind, const CString& symbol, std::int32_t startDay,
                             bool emptyMeansOutOfRange, const HistoricSymbolState* record = nullptr);
    // Moves the name and exchange of the quote asked with the history into the bar set.
    void TakeQuoteDetails();
    // Reads the finished price-history answer into the bar set.
    bool ReadPriceHistoryAnswer();
    // The first daily history of a stock also fetches its option expirations, its quote and its
    // option chain into the holder's chains (the first request to claim the symbol does it, the
    // others leave it), then queues it to the Schwab updater.
    void FetchOptionChainOnce();

    // The bar set of the last price history; the caller takes it over.
    std::unique_ptr<CHistoricBarSet> barSet;
    bool emptyMeansOutOfRange = false;
    CString baseUrl;
    CString symbol;
    CString lastPath;
    CString searchText;
    CAccountInfo* account = nullptr;
    // Set by a code exchange that stored a refresh token.
    bool refreshTokenStored = false;

    // The quote record of the last quote request (kind 0).
    std::shared_ptr<CRawQuoteSchwabBase> quoteRecord;

  private:
    bool ReadQuotesAnswer(CJsonItem& item, std::int32_t kind);
    bool ReadExpirationChainAnswer(CJsonItem& item);
    bool ReadOptionChainAnswer(CJsonItem& item);
    // The path of a chain request by halves of the chain's expiry dates; empty without a chain.
    CString BuildChainHalfPath(std::int32_t kind);
    void ReadAccountsAnswer(CJsonItem& item);
    void ReadAccountNumbersAnswer(CJsonItem& item);
    void ReadTransactionsAnswer(CJsonItem& item);
    void ReadUserPreferenceAnswer(CJsonItem& item);
    // Writes the answer to its cache file (option 463), readable by the user only.
    void DumpAnswer(int cacheFile, const CString& nameArgument);
    // Keeps the recent minute bars' answer in the symbol's "Intraday" cache file.
    void KeepIntradayAnswer();

    bool accountsAnswerRead_ = false;  // the last accounts request gave a readable 200 answer
};

// The path of a price-history request: the symbol percent-encoded, the range of the kind.
CString BuildSchwabPriceHistoryPath(std::int32_t kind, const CString& symbol, std::int32_t startDay);
// An OCC option symbol: 21 characters, the root padded to six, a numeric date, C or P and a
// numeric strike.
bool IsSchwabOptionSymbol(const CString& symbol);
// A candle's "datetime" (milliseconds since 1970 UTC) as the bar's date: rounded to 0.00001 day,
// an hour earlier outside US daylight-saving time, and for the current day's minutes moved to
// exchange time.
double SchwabCandleDate(double epochMillis, std::int32_t kind);

// "key:secret" (the app key and app secret settings) as UTF-8 in Base64: the Basic credential.
CString BuildSchwabBasicCredential();
// The redirect address of the sign-in, percent-encoded: the configured one, or without one the
// local listener's (the authorize address and the code exchange must send the same).
CString SchwabRedirectUri();
// Forgets the sign-in: empty tokens, options 423 and 424 at 0; the stop flag and the failure
// count stay.
void ClearSchwabCredentials();
// Waits on the settable clock (a test's fixed clock is advanced instead).
void SchwabWait(int milliseconds);
