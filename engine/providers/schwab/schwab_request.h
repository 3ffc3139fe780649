#pragma once
// CSchwabSimpleRequest: one HTTPS request to the Schwab API, made on the stack of the code that
// needs Schwab data. It runs the OAuth 2 token calls (authorization-code and refresh grants with
// HTTP Basic client authentication), opens authorised requests with the bearer token, and runs
// the REST requests by kind with their answer readers (accounts, account numbers, transactions,
// user preference). No order or trading path is ever called.

#include <cstdint>
#include <string>

#include "engine/net/curl_single.h"
#include "engine/net/read_write_file_helper.h"
#include "platform/win/cstring.h"

class CAccountInfo;
class CJsonItem;
class CSchwabInfo;

// The request kinds this client runs (the market-data kinds share the numbering).
enum SchwabRequestKind : std::int32_t {
    kSchwabUserPreference = 1,
    kSchwabAccountNumbers = 7,
    kSchwabAccounts = 8,
    kSchwabTransactions = 9,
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

    CString baseUrl;
    CString symbol;
    CString lastPath;
    CString searchText;
    CAccountInfo* account = nullptr;
    // Set by a code exchange that stored a refresh token.
    bool refreshTokenStored = false;

  private:
    void ReadAccountsAnswer(CJsonItem& item);
    void ReadAccountNumbersAnswer(CJsonItem& item);
    void ReadTransactionsAnswer(CJsonItem& item);
    void ReadUserPreferenceAnswer(CJsonItem& item);
    // Writes the answer to its cache file (option 463), readable by the user only.
    void DumpAnswer(int cacheFile, const CString& nameArgument);

    bool accountsAnswerRead_ = false;  // the last accounts request gave a readable 200 answer
};

// "key:secret" (the app key and app secret settings) as UTF-8 in Base64: the Basic credential.
CString BuildSchwabBasicCredential();
// Forgets the sign-in: empty tokens, options 423 and 424 at 0; the stop flag and the failure
// count stay.
void ClearSchwabCredentials();
// Waits on the settable clock (a test's fixed clock is advanced instead).
void SchwabWait(int milliseconds);
