#pragma once
// CTradierSimpleRequest: one HTTPS request to the Tradier API. Every Tradier REST call goes
// through one: the OAuth 2 token calls, the requests by kind (the account refresh), the quote
// poll and the stream-session request. A request is short-lived: its maker prepares it, runs one
// or more requests on it and destroys it. Every answer of an authorised request passes
// CheckErrorResponse, which reads the rate-limit headers, recognises Tradier's error answers and
// waits out a quota violation before the request is repeated.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/net/curl_single.h"
#include "platform/win/cstring.h"

class CAccountInfo;
class CHistoricBarSet;
class CJsonItem;
class COptionSymbolDate;
class CQuote2;
class CTradierCorporateData;
class HistoricSymbolState;

class CTradierSimpleRequest : public CjovCurlSingle {
  public:
    // What the token calls give.
    enum TokenResult { kTokenAnswered = 0, kTokenNotReached = 3, kTokenRejected = 7 };
    // What CheckErrorResponse finds.
    enum ErrorCode {
        kNoError = 0,
        kQuotaWaited = 1,   // a quota violation was waited out: send the request again
        kQuotaNoReset = 2,  // a quota violation without a usable reset time: nothing waited
        kEmptyAnswer = 3,
        kNothingFound = 4,
        kInvalidRequest = 6,  // begins with "Invalid", or "Resource not found"
        kTokenExpired = 8,
        kTokenInvalid = 9,  // invalid access token, or one that lacks the needed scope
    };
    // The request kinds that are built by number; 6 to 9 are answer kinds of the history paths.
    enum RequestKind {
        kDividends = 0,
        kCorporateActions = 1,
        kOptionLookup = 2,
        kExpirations = 3,
        kOptionChain = 4,
        kFinancials = 5,
        kBarsAnswer = 6,
        kTimeSalesBackfillAnswer = 7,
        kTimeSalesTodayAnswer = 8,
        kTimeSalesAnswer = 9,
        kCalendars = 10,
        kUserProfile = 11,
        kBalances = 12,
        kPositions = 13,
        kAccountHistory = 14,
        kUnderlyingQuote = 15,
        kSymbolQuote = 16,
        kSymbolLookup = 17,
        kSearch = 18,
    };
    static constexpr std::int32_t kHistoricSourceId = 1002;
    // Answers of this length or more are never error texts.
    static constexpr int kErrorTextLimit = 500;
    static constexpr int kRateLimitUsed = 100;

    CTradierSimpleRequest();
    ~CTradierSimpleRequest() override;

    // Opens the request for authorised calls with the stored access token, collecting the
    // answer's header lines. False when it could not be opened.
    bool PrepareBearerRequest();
    TokenResult RequestAccessToken(const CString& code);
    TokenResult RefreshAccessToken(const CString& refreshToken);

    // The path of a kind with its value (the account number for the account kinds; `symbol`,
    // `searchText` or `currentExpiry` for the others), percent-encoded; also kept in lastPath.
    // Empty for a kind without a request.
    CString BuildRequestPath(std::int32_t kind, const CString& text);
    // GETs the kind and reads its answer, again after a waited-out quota violation. False when a
    // send failed.
    bool RunRequest(std::int32_t kind, const CString& text);
    bool DispatchAnswer(std::int32_t kind);
    ErrorCode CheckErrorResponse();
    void ReadRateLimitHeaders();

    // The bars of a symbol into a new `barSet` (the caller takes it): daily (1), weekly (2),
    // monthly (3), intraday (4), the 14-day one-minute backfill (7) or today's minutes (8), from
    // the start day (0: none). With the symbol's record the quote is asked first; a daily request
    // also asks for dividends and splits and, for a new underlying, its option symbols and
    // expirations, and when the record wants historic options the chain of every expiry, after
    // which the symbol goes to the Tradier database updater. Always true.
    bool RequestHistory(std::int32_t kind, const CString& symbolText, std::int32_t startDay,
                        std::int32_t secondDay, HistoricSymbolState* record);

    // Reads the answer of the stream-session request; true with the session id when one came.
    bool ReadStreamSession(CString& sessionId);
    // Reads a completed quote poll; true when an asked-for record changed.
    bool ReadQuotesAnswer(std::map<CString, CQuote2*>& quotes, bool descriptiveOnly);
    // Reads the narrow answer of a token call and stores the tokens of an answer that did not
    // refuse; refreshStored: a refresh token was stored.
    TokenResult ReadTokenAnswer(bool& refreshStored);

    // The profile, then the balances, positions and history of each account it gave, into the Tradier
    // holder's pending list. False when the profile gave no readable answer.
    bool RefreshAccounts();

    // POSTs the quote poll of the encoded symbols (joined by ",") and applies its answer to the
    // records of the map, keyed by the symbols as the records hold them; every symbol left
    // unanswered is marked not found. False when the request could not be sent; `changed` is set
    // when an asked-for record changed.
    bool RequestQuotes(const CString& symbols, std::map<CString, CQuote2*>& quotes, bool descriptiveOnly,
                       bool& changed);

    // At most this many symbols go into one quote poll.
    static constexpr int kQuoteBatchSize = 1000;

    bool retryRequested = false;
    CString baseUrl;
    CString lastPath;
    CAccountInfo* account = nullptr;
    CString symbol;
    CString searchText;
    std::unique_ptr<CHistoricBarSet> barSet;
    std::unique_ptr<CTradierCorporateData> corporateData;
    HistoricSymbolState* retrievalInfo = nullptr;
    COptionSymbolDate* currentExpiry = nullptr;

  private:
    // POSTs a token call and stores the tokens of an answer that did not refuse; refreshStored:
    // a refresh token was stored.
    TokenResult PerformTokenCall(const CString& path, const CString& body, bool& refreshStored);
    // Completes the transfer into the answer text; a transport error is logged with its own
    // text and leaves the request idle for the next one.
    void CompleteLoggingTransportError();
    ErrorCode CheckFault();
    ErrorCode WaitOutQuota(const std::string& answer);
    void ReadProfile(CJsonItem& root);
    void ReadBalances(CJsonItem& root);
    void ReadPositions(CJsonItem& root);
    void ReadHistory(CJsonItem& root);
    // Returns the answer's reader result (every reader gives true).
    bool ReadAnswer(std::int32_t kind, CJsonItem& root);
    void RunDailyFollowUp();

    bool profileRead_ = false;
};

// The path of a history request: the interval and start of the kind, ending today (US Eastern
// once the market-time service has checked the clock).
CString BuildTradierHistoryPath(std::int32_t kind, const CString& symbol, std::int32_t startDay);

// A symbol as it goes into a Tradier query: percent-encoded (BRK/B as BRK%2FB).
CString EncodeTradierSymbol(const CString& symbol);
