#pragma once
// CETradeConnect: the E*Trade HTTP client. Every request is a GET signed with OAuth 1.0a
// (HMAC-SHA1): the three token requests of the sign-in and its renewal, the account data
// requests of an account refresh, the option-expiry-dates request and the quote request. A
// connection serves one task and is then destroyed; the tokens live in the options store, the
// request token of a sign-in in the holder.

#include <map>

#include "engine/net/curl_single.h"
#include "platform/win/cstring.h"

class CAccountInfo;
class CJsonItem;
class CETradeInfo;
class CQuote2;

class CETradeConnect : public CjovCurlSingle {
  public:
    enum RequestKind { AccountList = 0, Portfolio = 1, Transactions = 2, OptionExpiryDates = 3, Balance = 4 };
    // What CheckErrorResponse finds.
    enum ErrorResult { kNoError = 0, kEmptyAnswer = 3, kTokenRejected = 4 };
    static constexpr int kQuoteBatchSize = 1000;

    explicit CETradeConnect(CETradeInfo& holder);

    // Prepares a data request of the path (and query) behind the base address, signed with the
    // access token. False when the request cannot be opened.
    bool SignRequest(const CString& path);
    // The authorization page's address for a new request token (kept in the holder); empty when
    // E*Trade gave none, and then GetRequestTokenFailure says why.
    CString RequestRequestToken();
    const CString& GetRequestTokenFailure() const { return requestTokenFailure_; }
    // Exchanges the request token and verifier for the access token, stored enciphered with its
    // times; true when E*Trade gave a token.
    bool RequestAccessToken(const CString& token, const CString& verifier);
    // The token answers' readers (the answer's text, form-encoded): the request token is held
    // and the authorisation page's address returned (empty when the answer has none); the access
    // token and its secret are stored (false when the answer has none).
    CString ReadRequestTokenAnswer(const CString& answer);
    bool ReadAccessTokenAnswer(const CString& answer);
    // True when E*Trade answered "Access Token has been renewed".
    bool RenewAccessToken();

    CString FormatRequestPath(RequestKind kind) const;
    // False when the request was not sent; else the answer has been read.
    bool SendRequest(RequestKind kind);
    // Reads the completed answer; true when it was an answer of the kind (not an error).
    bool ReadResponse(RequestKind kind);
    ErrorResult CheckErrorResponse() const;
    // Fetches the accounts into the holder's pending list, then each account's balance,
    // portfolio and transactions. False when the account list could not be had.
    bool RefreshAccounts();

    // Applies a completed quote answer to the quote records of the batch (by symbol as sent);
    // every symbol left in the batch is marked not found. True when an asked-for record changed.
    bool ReadQuotes(std::map<CString, CQuote2*>& batch);
    // The quote request's path for a list of encoded symbols joined with ",".
    static CString QuotePath(const CString& encodedSymbols);

    CString ApiBaseUrl;
    CString OptionSymbol;
    CAccountInfo* CurrentAccount = nullptr;

  private:
    enum class Token { None, Request, Access };
    bool SetUp(const CString& path, Token token, const CString& verifier, bool verifierFlag);
    // Performs the GET of the path set up last and decodes the answer; false when refused.
    bool PerformTokenRequest(const CString& path, CString& answer);
    void ReadAccountList(CJsonItem& root);
    void ReadBalance(CJsonItem& root);
    void ReadPortfolio(CJsonItem& root);
    void ReadTransactions(CJsonItem& root);
    void ReadOptionExpiryDates(CJsonItem& root);

    CETradeInfo& holder_;
    CString requestTokenFailure_;
    bool lastAnswerRead_ = false;  // the last SendRequest's answer was one of its kind
};

// A symbol as it goes into an E*Trade path: percent-encoded (AT&T as AT%26T).
CString EncodeETradeSymbol(const CString& symbol);
