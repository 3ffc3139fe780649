#include "engine/net/oauth_signer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <map>
#include <string>

#include "engine/net/url_encode.h"

namespace {

using namespace jov::net::oauth;

// RFC 5849 section 1.2: the signed photo request (consumer, token, nonce, timestamp and the
// expected signature as published).
TEST(OAuthSignature, Rfc5849PhotoRequestVector) {
    Parameters protocol = {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                           {"oauth_token", "nnch734d00sl2jdk"},
                           {"oauth_signature_method", "HMAC-SHA1"},
                           {"oauth_timestamp", "137131202"},
                           {"oauth_nonce", "chapoH"}};
    std::string base = SignatureBaseString(
        "GET", "http://photos.example.net/photos?file=vacation.jpg&size=original", protocol);
    EXPECT_EQ(
        base,
        "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
        "dpf43f3p2l4k3l03%26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D"
        "137131202%26oauth_token%3Dnnch734d00sl2jdk%26size%3Doriginal");
    EXPECT_EQ(HmacSha1Signature(base, "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"),
              "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

// RFC 5849 section 3.4.1.1: parameter normalisation (decoding, re-encoding, sorting by name then
// value, the default port and the host's case).
TEST(OAuthSignature, Rfc5849BaseStringExample) {
    Parameters parameters = {{"oauth_consumer_key", "9djdj82h48djs9d2"},
                             {"oauth_token", "kkk9d7dh3k39sjv7"},
                             {"oauth_signature_method", "HMAC-SHA1"},
                             {"oauth_timestamp", "137131201"},
                             {"oauth_nonce", "7d8f3e4a"}};
    for (auto& p : ParseFormEncoded("c2&a3=2+q")) parameters.push_back(p);
    EXPECT_EQ(
        SignatureBaseString("post", "http://EXAMPLE.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                            parameters),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c"
        "%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_"
        "method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

std::map<std::string, std::string> HeaderParameters(const CString& header) {
    std::string text = header.ToUtf8();
    const std::string prefix = "Authorization: OAuth ";
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    text.erase(0, prefix.size());
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eq = text.find("=\"", pos);
        size_t close = text.find('"', eq + 2);
        out[text.substr(pos, eq - pos)] = PercentDecode(text.substr(eq + 2, close - eq - 2), false);
        pos = close + 2;  // past '"' and ','
    }
    return out;
}

// An independent signer (OpenSSL's HMAC, base string built by hand) checks the header.
std::string ReferenceSignature(const std::string& baseString, const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(baseString.data()), baseString.size(), digest, &length);
    unsigned char base64[64];
    int n = EVP_EncodeBlock(base64, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(base64), static_cast<size_t>(n));
}

TEST(OAuthSigner, HeaderIsAcceptedByAReferenceSigner) {
    COAuthSigner signer(L"ck+key", L"cs&secret");
    signer.SetTokenWithVerifier(L"tok/en", L"ts secret", L"V3R");
    CString header = signer.BuildAuthorizationHeader(
        L"https://api.Example.com/v1/accounts/list?status=open&count=50", true, "abc123", "1700000000");
    auto p = HeaderParameters(header);
    EXPECT_EQ(p["oauth_consumer_key"], "ck+key");
    EXPECT_EQ(p["oauth_token"], "tok/en");
    EXPECT_EQ(p["oauth_verifier"], "V3R");
    EXPECT_EQ(p["oauth_signature_method"], "HMAC-SHA1");
    EXPECT_EQ(p["oauth_version"], "1.0");
    EXPECT_EQ(p["oauth_nonce"], "abc123");
    EXPECT_EQ(p["oauth_timestamp"], "1700000000");

    const std::string base =
        "GET&https%3A%2F%2Fapi.example.com%2Fv1%2Faccounts%2Flist&count%3D50%26oauth_consumer_key%3Dck%"
        "252Bkey%26"
        "oauth_nonce%3Dabc123%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1700000000%26oauth_"
        "token%3D"
        "tok%252Fen%26oauth_verifier%3DV3R%26oauth_version%3D1.0%26status%3Dopen";
    EXPECT_EQ(p["oauth_signature"], ReferenceSignature(base, "cs%26secret&ts%20secret"));
}

TEST(OAuthSigner, WithoutATokenTheHeaderCarriesNoTokenKey) {
    COAuthSigner signer(L"key", L"secret");
    auto p = HeaderParameters(signer.BuildAuthorizationHeader(L"https://x.test/oauth/request_token", true));
    EXPECT_EQ(p.count("oauth_token"), 0u);
    EXPECT_EQ(p.count("oauth_verifier"), 0u);
    EXPECT_EQ(p["oauth_callback"], "oob");
    EXPECT_EQ(
        p["oauth_signature"],
        ReferenceSignature("GET&https%3A%2F%2Fx.test%2Foauth%2Frequest_token&oauth_callback%3Doob%26oauth_"
                           "consumer_key%3Dkey%26oauth_nonce%3D" +
                               p["oauth_nonce"] +
                               "%26oauth_signature_"
                               "method%3DHMAC-SHA1%26oauth_timestamp%3D" +
                               p["oauth_timestamp"] + "%26oauth_version%3D1.0",
                           "secret&"));
}

TEST(OAuthSigner, VerifierIsSignedOnlyWhenAskedForAndPresent) {
    COAuthSigner signer(L"key", L"secret");
    signer.SetToken(L"t", L"s");
    CString withFlag = signer.BuildAuthorizationHeader(L"https://x.test/a", true, "n", "1");
    CString without = signer.BuildAuthorizationHeader(L"https://x.test/a", false, "n", "1");
    EXPECT_EQ(withFlag, without);  // empty verifier: same parameters either way

    EXPECT_EQ(HeaderParameters(without)["oauth_callback"], "oob");

    signer.SetTokenWithVerifier(L"t", L"s", L"pin");
    auto verified = HeaderParameters(signer.BuildAuthorizationHeader(L"https://x.test/a", true, "n", "1"));
    EXPECT_EQ(verified["oauth_verifier"], "pin");
    EXPECT_EQ(verified.count("oauth_callback"), 0u);
    auto renewal = HeaderParameters(signer.BuildAuthorizationHeader(L"https://x.test/a", false, "n", "1"));
    EXPECT_EQ(renewal.count("oauth_verifier"), 0u);
    EXPECT_EQ(renewal["oauth_callback"], "oob");
}

TEST(OAuthSigner, EveryCallHasAFreshNonce) {
    COAuthSigner signer(L"key", L"secret");
    auto a = HeaderParameters(signer.BuildAuthorizationHeader(L"https://x.test/a", false));
    auto b = HeaderParameters(signer.BuildAuthorizationHeader(L"https://x.test/a", false));
    EXPECT_NE(a["oauth_nonce"], b["oauth_nonce"]);
    EXPECT_EQ(a["oauth_nonce"].size(), 32u);
    EXPECT_NE(a["oauth_signature"], b["oauth_signature"]);
}

TEST(UrlEncodeUtf8, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(UrlEncodeUtf8(L""), CString(L""));
    EXPECT_EQ(UrlEncodeUtf8(L"AbcXyz0189"), CString(L"AbcXyz0189"));
    EXPECT_EQ(UrlEncodeUtf8(L"a b&c=\u00e9/~-._"), CString(L"a%20b%26c%3D%C3%A9%2F~-._"));
}

}  // namespace
