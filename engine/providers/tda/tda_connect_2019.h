#pragma once
// CTDAConnect2019: the engine's REST client of TD Ameritrade. It exchanges an OAuth code for
// tokens and refreshes the access token, reads the user principals the streamer needs, and
// sends the quote and fundamentals requests whose answers the streaming thread reads. Each
// request opens the transfer afresh with the headers of that request; one thread at a time.

#include <list>
#include <memory>
#include <string>

#include "engine/net/curl_single.h"
#include "engine/providers/tda/tda_helper_functions.h"
#include "engine/providers/tda/tda_user_principals.h"

class CTDAConnect2019 : public CjovCurlSingle, public CTDAHelperFunctions {
  public:
    static constexpr int kStatusLog = 9;
    static constexpr int kRateLimitWaitMs = 3000;
    static constexpr const wchar_t* kRateLimitError =
        L"Individual App's transactions per seconds restriction reached. Please contact us with further "
        L"questions";

    CTDAConnect2019();

    // With a code (the listener's captured text): the code exchange; empty: the refresh. True
    // when tokens were stored (see the answer rules in the source).
    bool RequestTokens(const CString& code);
    // Renews the access token when due and puts it into the next request's headers; false (no
    // headers) when no usable token could be had.
    bool SetAuthHeaders();
    // Reads the user principals into `principals`; false when no record came.
    bool RequestUserPrincipals();
    // Quote and fundamentals requests: true when the transfer was performed (also after a
    // transport error: the caller finds no answer).
    bool RequestQuotes(const std::list<CString>& symbols);
    bool RequestFundamentals(const std::list<CString>& symbols);
    // The answer readers of the token calls (exchange: of a code exchange; the response bytes) and
    // of the user principals (the answer's text).
    bool ReadTokenAnswer(bool exchange);
    bool ReadUserPrincipals(const std::string& text);

    // The user principals read last; the caller takes it over.
    std::unique_ptr<CTDAUserPrincipals> principals;
    const CString baseAddress;
    CString accessToken;

  private:
    // Opens the transfer with the standard header set and the extra lines set before, performs
    // the path and completes it; a transport error closes the request and drops its cookies.
    bool Send(const CString& path, const CString& body, bool isPost);
};

// Asks TD Ameritrade for a new access token with the stored refresh token; on success marks
// TD Ameritrade connected. The options' token refresh installs this as its renewal.
bool RenewTdaAccessToken();
