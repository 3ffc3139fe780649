#include "engine/providers/etrade/tests/fake_etrade_server.h"

#include <sstream>

#include "engine/net/oauth_signer.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

namespace jov::test {

namespace oauth = jov::net::oauth;

namespace {

// The name="value" pairs of an "OAuth ..." header, decoded.
std::map<std::string, std::string> AuthorizationParameters(const std::string& header) {
    std::map<std::string, std::string> parameters;
    std::string rest = header.rfind("OAuth ", 0) == 0 ? header.substr(6) : header;
    std::stringstream stream(rest);
    std::string part;
    while (std::getline(stream, part, ',')) {
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        const auto equals = part.find('=');
        if (equals == std::string::npos) continue;
        std::string value = part.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        parameters[oauth::PercentDecode(part.substr(0, equals), false)] = oauth::PercentDecode(value, false);
    }
    return parameters;
}

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

FakeETradeServer::FakeETradeServer() {
    server.SetFallback([this](const HttpRequestSeen& request) { return Answer(request); });
}

void FakeETradeServer::SetRedirectTarget(const std::string& target) {
    std::lock_guard guard(lock_);
    redirectTarget_ = target;
}

void FakeETradeServer::SetBody(const std::string& path, int status, const std::string& body) {
    std::lock_guard guard(lock_);
    bodies_[path] = HttpAnswer::Text(status, body, {{"Content-Type", "application/json"}});
}

void FakeETradeServer::SetLastTrade(const std::string& symbol, double lastTrade) {
    std::lock_guard guard(lock_);
    lastTrades_[symbol] = lastTrade;
}

void FakeETradeServer::SetQuoteEntry(const std::string& symbol, const std::string& entry) {
    std::lock_guard guard(lock_);
    quoteEntries_[symbol] = entry;
}

void FakeETradeServer::SetNextQuoteBody(const std::string& body) {
    std::lock_guard guard(lock_);
    nextQuoteBody_ = body;
}

int FakeETradeServer::BadSignatures() const {
    std::lock_guard guard(lock_);
    return badSignatures_;
}

int FakeETradeServer::Requests(const std::string& pathPrefix) const {
    std::lock_guard guard(lock_);
    int count = 0;
    for (const auto& [path, n] : counts_)
        if (path.rfind(pathPrefix, 0) == 0) count += n;
    return count;
}

bool FakeETradeServer::SignatureIsRight(const HttpRequestSeen& request,
                                        std::map<std::string, std::string>& oauth) {
    oauth = AuthorizationParameters(request.Header("Authorization"));
    if (oauth["oauth_consumer_key"] != kConsumerKey || oauth["oauth_signature_method"] != "HMAC-SHA1")
        return false;
    std::string tokenSecret;
    const std::string token = oauth.count("oauth_token") ? oauth["oauth_token"] : std::string();
    if (token.empty())
        tokenSecret.clear();
    else if (token == oauth::PercentDecode(requestToken, false))
        tokenSecret = oauth::PercentDecode(requestSecret, false);
    else if (token == oauth::PercentDecode(accessToken, false))
        tokenSecret = oauth::PercentDecode(accessSecret, false);
    else
        return false;
    oauth::Parameters parameters;
    for (const auto& [name, value] : oauth)
        if (name != "oauth_signature" && name != "realm") parameters.emplace_back(name, value);
    const std::string base = oauth::SignatureBaseString("GET", BaseUrl() + request.target, parameters);
    return oauth::HmacSha1Signature(base, kConsumerSecret, tokenSecret) == oauth["oauth_signature"];
}

HttpAnswer FakeETradeServer::Answer(const HttpRequestSeen& request) {
    const std::string path = request.Path();
    {
        std::lock_guard guard(lock_);
        ++counts_[path];
        if (path == "/e/t/etws/authorize") {
            HttpAnswer answer = HttpAnswer::Text(302, "");
            answer.headers.emplace_back("Location", redirectTarget_ + "/?oauth_token=" + requestToken +
                                                        "&oauth_verifier=" + verifier);
            return answer;
        }
    }
    std::map<std::string, std::string> oauth;
    if (!SignatureIsRight(request, oauth)) {
        std::lock_guard guard(lock_);
        ++badSignatures_;
        return HttpAnswer::Text(401, "<Error><message>oauth_problem=signature_invalid</message></Error>");
    }
    if (path == "/oauth/request_token") {
        if (oauth["oauth_callback"] != "oob" || oauth.count("oauth_token")) return HttpAnswer::Text(400, "");
        return HttpAnswer::Text(200, "oauth_token=" + requestToken + "&oauth_token_secret=" + requestSecret +
                                         "&oauth_callback_confirmed=true");
    }
    if (path == "/oauth/access_token") {
        if (oauth["oauth_verifier"] != verifier || oauth.count("oauth_callback"))
            return HttpAnswer::Text(401, "");
        return HttpAnswer::Text(200, "oauth_token=" + accessToken + "&oauth_token_secret=" + accessSecret);
    }
    if (path == "/oauth/renew_access_token") {
        if (oauth["oauth_token"] != oauth::PercentDecode(accessToken, false))
            return HttpAnswer::Text(401, "");
        return HttpAnswer::Text(200, renewAnswers ? "Access Token has been renewed" : "not renewed");
    }
    std::lock_guard guard(lock_);
    if (path.rfind("/v1/market/quote/", 0) == 0) {
        if (!nextQuoteBody_.empty()) {
            std::string body;
            body.swap(nextQuoteBody_);
            return HttpAnswer::Text(200, body);
        }
        // "/v1/market/quote/A,B.json": one quote per known symbol, a message for the others.
        std::string list = oauth::PercentDecode(path.substr(17, path.size() - 17 - 5), false);
        std::string quotes, messages;
        std::stringstream stream(list);
        std::string symbol;
        while (std::getline(stream, symbol, ',')) {
            if (auto entry = quoteEntries_.find(symbol); entry != quoteEntries_.end()) {
                quotes += std::string(quotes.empty() ? "" : ",") + entry->second;
                continue;
            }
            auto found = lastTrades_.find(symbol);
            if (found == lastTrades_.end()) {
                messages += std::string(messages.empty() ? "" : ",") + R"({"description":")" + symbol +
                            R"( is an invalid symbol","code":10033,"type":"WARNING"})";
                continue;
            }
            quotes += std::string(quotes.empty() ? "" : ",") +
                      R"({"dateTimeUTC":1700000000,"quoteStatus":"REALTIME",)" + R"("All":{"lastTrade":)" +
                      Number(found->second) + R"(,"companyName":")" + symbol +
                      R"( Inc","previousClose":100,"timeOfLastTrade":1700000000},)" +
                      R"("Product":{"symbol":")" + symbol + R"(","securityType":"EQ"}})";
        }
        std::string body = R"({"QuoteResponse":{"QuoteData":[)" + quotes + "]";
        if (!messages.empty()) body += R"(,"Messages":{"Message":[)" + messages + "]}";
        return HttpAnswer::Text(200, body + "}}");
    }
    auto found = bodies_.find(path);
    if (found != bodies_.end()) return found->second;
    return HttpAnswer::Text(404, "");
}

void UseFakeETrade(CGlobalOptions& options, const FakeETradeServer& fake) {
    namespace ids = jov::options::ids;
    const auto wide = [](const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    };
    options.SetStringOption(ids::kETradeConsumerKey, wide(FakeETradeServer::kConsumerKey));
    options.SetStringOption(ids::kETradeConsumerSecret, wide(FakeETradeServer::kConsumerSecret));
    options.SetStringOption(ids::kETradeApiHost, wide(fake.BaseUrl()));
    options.SetStringOption(ids::kETradeAuthorizePage, wide(fake.BaseUrl() + "/e/t/etws/authorize"));
}

}  // namespace jov::test
