#pragma once
// A fake E*Trade on 127.0.0.1 (TLS) for the E*Trade tests and the end-to-end road: the three
// token requests, the authorization page (which redirects to a given address as E*Trade's
// sign-in does), the account requests and the quote request. Every request's OAuth signature
// is checked against the consumer and the token it names with engine/net's signer functions;
// a request with a wrong signature gets 401 and is counted.

#include <map>
#include <mutex>
#include <string>

#include "tests/support/peers/fake_http_server.h"

class CGlobalOptions;

namespace jov::test {

class FakeETradeServer {
  public:
    static constexpr const char* kConsumerKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char* kConsumerSecret =
        "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

    FakeETradeServer();

    std::string BaseUrl() const { return server.BaseUrl(); }
    // Where the authorization page sends the browser ("http://127.0.0.1:PORT").
    void SetRedirectTarget(const std::string& target);
    // The body of an account-data path ("/v1/accounts/list.json" ...).
    void SetBody(const std::string& path, int status, const std::string& body);
    // The last trade that the quote request answers for a symbol.
    void SetLastTrade(const std::string& symbol, double lastTrade);
    // The whole QuoteData entry (a JSON object) that every quote request answers for a symbol.
    void SetQuoteEntry(const std::string& symbol, const std::string& entry);
    // Answers the next quote request with this body instead (once).
    void SetNextQuoteBody(const std::string& body);
    int BadSignatures() const;
    int Requests(const std::string& pathPrefix) const;

    FakeHttpServer server{FakeHttpServer::Scheme::Https};
    std::string requestToken = "T1";  // as sent, percent-encoded
    std::string requestSecret = "S1";
    std::string verifier = "V1";
    std::string accessToken = "A1%2Fx";  // as sent
    std::string accessSecret = "AS1";
    bool renewAnswers = true;

  private:
    HttpAnswer Answer(const HttpRequestSeen& request);
    bool SignatureIsRight(const HttpRequestSeen& request, std::map<std::string, std::string>& oauth);

    mutable std::mutex lock_;
    std::string redirectTarget_;
    std::map<std::string, HttpAnswer> bodies_;
    std::map<std::string, double> lastTrades_;
    std::map<std::string, std::string> quoteEntries_;
    std::string nextQuoteBody_;
    int badSignatures_ = 0;
    std::map<std::string, int> counts_;
};

// Points the options' E*Trade settings (consumer key and secret, API host, authorization page)
// at the fake.
void UseFakeETrade(CGlobalOptions& options, const FakeETradeServer& fake);

}  // namespace jov::test
