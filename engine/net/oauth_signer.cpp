#include "engine/net/oauth_signer.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace jov::net::oauth {
namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// RFC 5849 3.4.1.2: scheme and host in lower case, the default port left out, no query.
std::string BaseStringUri(std::string_view url) {
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    size_t schemeEnd = rest.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(rest);
    std::string scheme = Lower(std::string(rest.substr(0, schemeEnd)));
    rest.remove_prefix(schemeEnd + 3);
    size_t pathStart = rest.find('/');
    std::string authority = Lower(std::string(rest.substr(0, pathStart)));
    std::string path = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (size_t colon = authority.rfind(':');
        colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
            authority.erase(colon);
    }
    return scheme + "://" + authority + path;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

Parameters ParseFormEncoded(std::string_view text) {
    Parameters out;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string_view name = pair.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
            out.emplace_back(PercentDecode(name, true), PercentDecode(value, true));
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return out;
}

std::string SignatureBaseString(std::string_view method, std::string_view url, const Parameters& parameters) {
    Parameters all = parameters;
    if (size_t q = url.find('?'); q != std::string_view::npos) {
        std::string_view query = url.substr(q + 1);
        query = query.substr(0, query.find('#'));
        for (auto& p : ParseFormEncoded(query)) all.push_back(std::move(p));
    }
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(all.size());
    for (const auto& [name, value] : all) encoded.emplace_back(PercentEncode(name), PercentEncode(value));
    std::sort(encoded.begin(), encoded.end());
    std::string normalized;
    for (const auto& [name, value] : encoded) {
        if (!normalized.empty()) normalized += '&';
        normalized += name + '=' + value;
    }
    std::string upperMethod(method);
    std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return upperMethod + '&' + PercentEncode(BaseStringUri(url)) + '&' + PercentEncode(normalized);
}

std::string HmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret) {
    const std::string key = PercentEncode(consumerSecret) + '&' + PercentEncode(tokenSecret);
    CryptoPP::HMAC<CryptoPP::SHA1> hmac(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
    std::string signature;
    CryptoPP::StringSource source(
        reinterpret_cast<const CryptoPP::byte*>(baseString.data()), baseString.size(), true,
        new CryptoPP::HashFilter(hmac,
                                 new CryptoPP::Base64Encoder(new CryptoPP::StringSink(signature), false)));
    return signature;
}

std::string NewNonce() {
    CryptoPP::AutoSeededRandomPool random;
    CryptoPP::byte bytes[16];
    random.GenerateBlock(bytes, sizeof bytes);
    std::string nonce;
    CryptoPP::StringSource source(bytes, sizeof bytes, true,
                                  new CryptoPP::HexEncoder(new CryptoPP::StringSink(nonce), false));
    return nonce;
}

}  // namespace jov::net::oauth

namespace {

std::string Narrow(const CString& text) { return jov::Utf8FromWide(text.str()); }

std::string UnixSecondsNow() {
    using namespace std::chrono;
    return std::to_string(duration_cast<seconds>(jov::Clock::UtcNow().time_since_epoch()).count());
}

}  // namespace

COAuthSigner::COAuthSigner(const CString& consumerKey, const CString& consumerSecret)
    : m_pConsumer(std::make_unique<Consumer>(Consumer{Narrow(consumerKey), Narrow(consumerSecret)})) {}

COAuthSigner::~COAuthSigner() = default;

void COAuthSigner::SetToken(const CString& tokenKey, const CString& tokenSecret) {
    m_pToken = std::make_unique<Token>(Token{Narrow(tokenKey), Narrow(tokenSecret), {}});
}

void COAuthSigner::SetTokenWithVerifier(const CString& tokenKey, const CString& tokenSecret,
                                        const CString& verifier) {
    m_pToken = std::make_unique<Token>(Token{Narrow(tokenKey), Narrow(tokenSecret), Narrow(verifier)});
}

CString COAuthSigner::BuildAuthorizationHeader(const CString& url, bool includeVerifier) const {
    return BuildAuthorizationHeader(url, includeVerifier, jov::net::oauth::NewNonce(), UnixSecondsNow());
}

CString COAuthSigner::BuildAuthorizationHeader(const CString& url, bool includeVerifier,
                                               const std::string& nonce, const std::string& timestamp) const {
    using namespace jov::net::oauth;
    Parameters protocol = {
        {"oauth_consumer_key", m_pConsumer->key},
        {"oauth_nonce", nonce},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", timestamp},
        {"oauth_version", "1.0"},
    };
    if (m_pToken && !m_pToken->key.empty()) protocol.emplace_back("oauth_token", m_pToken->key);
    // Out-of-band sign-in: a request that does not carry the verifier names the callback "oob"
    // (the request-token step needs it; the broker ignores it elsewhere).
    if (includeVerifier && m_pToken && !m_pToken->verifier.empty())
        protocol.emplace_back("oauth_verifier", m_pToken->verifier);
    else
        protocol.emplace_back("oauth_callback", "oob");

    const std::string narrowUrl = Narrow(url);
    const std::string signature = HmacSha1Signature(SignatureBaseString("GET", narrowUrl, protocol),
                                                    m_pConsumer->secret, m_pToken ? m_pToken->secret : "");
    protocol.emplace_back("oauth_signature", signature);
    std::sort(protocol.begin(), protocol.end());

    std::string header = "Authorization: OAuth ";
    for (size_t i = 0; i < protocol.size(); ++i) {
        if (i > 0) header += ',';
        header += PercentEncode(protocol[i].first) + "=\"" + PercentEncode(protocol[i].second) + '"';
    }
    return CString(header);
}
