#pragma once
// COAuthSigner: OAuth 1.0a (RFC 5849) request signing with HMAC-SHA1 for the brokers that sign
// their requests (E*Trade). It holds the application's consumer and, once the user has signed
// in, the token (key, secret and, during the sign-in, the verifier), and computes the
// "Authorization: " header line of a GET of a full URL. The request that owns it
// (CjovCurlSingle) passes that line as one of its extra header lines.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/cstring.h"

class COAuthSigner {
  public:
    COAuthSigner(const CString& consumerKey, const CString& consumerSecret);
    ~COAuthSigner();

    // Replaces the token; the verifier is empty.
    void SetToken(const CString& tokenKey, const CString& tokenSecret);
    // Replaces the token, with the verifier that the user's sign-in produced.
    void SetTokenWithVerifier(const CString& tokenKey, const CString& tokenSecret, const CString& verifier);
    bool HasToken() const { return m_pToken != nullptr; }

    // "Authorization: OAuth ..." for a GET of the URL (query included) with an empty body, with a
    // fresh nonce and timestamp. With includeVerifier, a non-empty verifier is signed along;
    // without one the callback "oob" is.
    CString BuildAuthorizationHeader(const CString& url, bool includeVerifier) const;
    // The same with a given nonce and timestamp (reproducible signatures).
    CString BuildAuthorizationHeader(const CString& url, bool includeVerifier, const std::string& nonce,
                                     const std::string& timestamp) const;

  private:
    struct Consumer {
        std::string key;
        std::string secret;
    };
    struct Token {
        std::string key;
        std::string secret;
        std::string verifier;
    };
    std::unique_ptr<Consumer> m_pConsumer;
    std::unique_ptr<Token> m_pToken;
};

namespace jov::net::oauth {

using Parameters = std::vector<std::pair<std::string, std::string>>;  // decoded names and values

// RFC 3986 percent-encoding: everything but letters, digits and "-._~" becomes %XX (upper case).
std::string PercentEncode(std::string_view text);
// Decodes %XX; with plusIsSpace, "+" is a blank (form encoding).
std::string PercentDecode(std::string_view text, bool plusIsSpace);
// The name/value pairs of a form-encoded text ("a=1&b&c=%20"), decoded.
Parameters ParseFormEncoded(std::string_view text);
// The signature base string (RFC 5849 3.4.1) of a request: method, the base string URI of the
// URL (its query parameters join the given ones) and the normalised parameters.
std::string SignatureBaseString(std::string_view method, std::string_view url, const Parameters& parameters);
// HMAC-SHA1 of the base string with the key "consumerSecret&tokenSecret", Base64 encoded.
std::string HmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret);
// A fresh random nonce (32 hexadecimal characters).
std::string NewNonce();

}  // namespace jov::net::oauth
