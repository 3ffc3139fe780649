/*
 * Sends requests to the Tradier web API, classifies the answers and routes the usable ones to the
 * readers. An ordinary call performs a path, copies the response to narrow text, lets
 * CheckErrorResponse judge that text and parses it as JSON if no error was found. A hit quota is
 * waited out inside that check and then sets retryRequested, on which RunRequest sends the same
 * path again. Token calls go a separate way with basic credentials and keep the tokens in the
 * global options. An account refresh reads the profile first and then asks for the details of the
 * accounts it listed.
 */
#include "engine/providers/tradier/tradier_request.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/brokers/account_info.h"
#include "engine/brokers/option_chains.h"
#include "engine/brokers/optional_field.h"
#include "engine/core/date_helpers.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/url_encode.h"
#include "engine/providers/tradier/tradier_corporate_data.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_json_lists.h"
#include "engine/providers/tradier/tradier_records.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "engine/settings/market_time.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"

namespace {

using jov::tradier::ForEachEntry;
using jov::tradier::ForEachIndexedEntry;
namespace ids = jov::options::ids;

// Keys into the global options, where the sign-in is kept between calls. With a changed number,
// values stored under the old one would no longer be found.
constexpr std::int32_t kOptionCredential = 402;
constexpr std::int32_t kOptionAccessToken = 405;
// Read for the bearer header; StoreTokens and ClearTradierCredentials write the access token under
// kOptionAccessToken.
constexpr std::int32_t kOptionAccessTokenClear = 406;
constexpr std::int32_t kOptionAccessDay = 407;
constexpr std::int32_t kOptionRefreshDay = 430;
constexpr std::int32_t kOptionRefreshToken = 431;
constexpr wchar_t kRequestName[] = L"TradierConnect";
constexpr char kRejectedCodeText[] = "Invalid authorization code";
// The colon and the blank belong to the text: ReadRateLimitHeaders skips exactly these two
// characters to reach the number.
constexpr char kRateLimitHeader[] = "X-Ratelimit-Used: ";
// Tradier's rate limits reset every minute: a reset time further away than this (before or after
// now) is no real one, and counts only this far instead of suspending the source for good.
constexpr double kLongestQuotaWaitSeconds = 300.0;
// OLE dates count days, so a difference of 0.5 is 43200 seconds.
constexpr double kSecondsPerDay = 86400.0;

CString Setting(std::int32_t id) {
    CGlobalOptions* options = GetGlobalOptions();
    // Missing global options read as empty text, which callers cannot tell from an empty setting.
    return options ? options->GetStringOption(id) : CString();
}

// "https://host" without a trailing slash: every path is appended to it.
CString ApiBaseUrl() {
    CString base = Setting(ids::kTradierApiHost);
    while (base.GetLength() > 0 && base[base.GetLength() - 1] == L'/') base = base.Left(base.GetLength() - 1);
    return base;
}

// The cast drops the time of day: 45002.7 gives 45002.
std::int32_t TodayNumber() { return static_cast<std::int32_t>(jov::Clock::OleNow()); }

// With position 0, rfind can match at the very start and nowhere else, so a long answer is not
// searched through.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

CString TimeOfDayText(double oleDate) {
    const double fraction = oleDate - std::floor(oleDate);
    // Just before midnight the rounding can reach 86400; the remainder turns that into 00:00:00
    // instead of 24:00:00. A fraction of 0.75 gives 64800 seconds, shown as 18:00:00.
    const long long total = std::llround(fraction * kSecondsPerDay) % 86400;
    CString text;
    text.Format(L"%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

// Stores the tokens a token call read (an empty one as empty), each with today's day number;
// true when a refresh token was stored.
bool StoreTokens(bool accessRead, const CString& accessToken, bool refreshRead, const CString& refreshToken) {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    // A token that was not in the answer leaves the stored one and its day untouched. Token and
    // day are written together, so the day keeps telling the age of the token beside it.
    if (accessRead) {
        options->SetStringOption(kOptionAccessToken, accessToken);
        options->SetLongOption(kOptionAccessDay, TodayNumber());
    }
    if (refreshRead) {
        options->SetStringOption(kOptionRefreshToken, refreshToken);
        options->SetLongOption(kOptionRefreshDay, TodayNumber());
    }
    return refreshRead;
}

}  // namespace

CString EncodeTradierSymbol(const CString& symbol) { return UrlEncodePathSegment(symbol); }

// The host is taken from the settings at construction, so a changed setting applies to requests
// created afterwards.
CTradierSimpleRequest::CTradierSimpleRequest() : baseUrl(ApiBaseUrl()) {}

CTradierSimpleRequest::~CTradierSimpleRequest() = default;

// Sets the headers and opens the connection. RunRequest and RequestQuotes do neither themselves,
// so this has to succeed before they are used. The token is read at this point; one renewed later
// needs a new call.
bool CTradierSimpleRequest::PrepareBearerRequest() {
    SetExtraHeaders(L"Authorization: Bearer " + Setting(kOptionAccessTokenClear), L"Accept: application/json",
                    CString());
    // ReadRateLimitHeaders finds the used quota in the kept header lines.
    m_bKeepHeaders = true;
    return Open(kRequestName, baseUrl, false, true);
}

// Opens the connection with basic credentials, posts the body and reads the tokens from the
// answer. kTokenNotReached covers a failed open, a failed send and an empty response, so a caller
// can tell a network problem from a refusal.
CTradierSimpleRequest::TokenResult CTradierSimpleRequest::PerformTokenCall(const CString& path,
                                                                           const CString& body,
                                                                           bool& refreshStored) {
    refreshStored = false;
    SetExtraHeaders(L"Authorization: Basic " + BuildTradierBasicCredential(), CString(), CString());
    m_bKeepHeaders = false;
    if (!Open(kRequestName, baseUrl, false, true)) return kTokenNotReached;
    if (!Perform(path, body, true)) return kTokenNotReached;
    OnComplete();
    // A failed transfer closes the connection but does not end the call: the length test below
    // decides whether there is something to read.
    if (TakeError()) {
        Close();
        m_nState = kStateIdle;
    }
    // Nothing received, a failed transfer included, is not an answer: the caller counts it as a
    // failure and the stored sign-in stays for the next try.
    if (ResponseLength() == 0) return kTokenNotReached;
    CopyResponseToAnsiString();
    return ReadTokenAnswer(refreshStored);
}

CTradierSimpleRequest::TokenResult CTradierSimpleRequest::ReadTokenAnswer(bool& refreshStored) {
    refreshStored = false;
    // Tested before parsing, because a rejected code has to be told apart from an answer that
    // merely cannot be read: the first gives kTokenRejected, the second kTokenAnswered.
    if (Contains(m_strResponseNarrow, kRejectedCodeText)) return kTokenRejected;
    CJsonDocument document;
    // kTokenAnswered says that a response came, not that it held tokens; refreshStored stays false
    // here.
    if (!document.Parse(m_strResponseNarrow.c_str()) || !document.GetRoot()) return kTokenAnswered;
    CJsonItem& item = *document.GetRoot();
    CString accessToken, refreshToken;
    bool accessRead = false, refreshRead = false, isNull = false;
    for (item.Reset(); item.hasCurrent; item.Next()) {
        // The first occurrence counts, even if it is empty; a repeated member is ignored.
        if (!accessRead && item.IsNamed(L"access_token")) {
            accessToken = WithoutTabs(item.GetString(isNull));
            accessRead = true;
        } else if (!refreshRead && item.IsNamed(L"refresh_token")) {
            refreshToken = WithoutTabs(item.GetString(isNull));
            refreshRead = true;
        }
    }
    refreshStored = StoreTokens(accessRead, accessToken, refreshRead, refreshToken);
    return kTokenAnswered;
}

// Exchanges the authorization code of a sign-in for tokens. The code is encoded because a
// character such as & would otherwise start a new field of the form body. The tokens go to the
// global options; the caller gets the outcome alone.
CTradierSimpleRequest::TokenResult CTradierSimpleRequest::RequestAccessToken(const CString& code) {
    bool refreshStored = false;
    return PerformTokenCall(L"/v1/oauth/accesstoken",
                            L"grant_type=authorization_code&code=" + UrlEncodeUtf8(code), refreshStored);
}

CTradierSimpleRequest::TokenResult CTradierSimpleRequest::RefreshAccessToken(const CString& refreshToken) {
    bool refreshStored = false;
    const TokenResult result = PerformTokenCall(
        L"/v1/oauth/refreshtoken", L"grant_type=refresh_token&refresh_token=" + UrlEncodeUtf8(refreshToken),
        refreshStored);
    // Tied to the stored refresh token and not to the result, since kTokenAnswered is also
    // returned for an answer without tokens.
    if (refreshStored) AddTradierStatusLine(L"Authentication renewed successfully");
    return result;
}

// Empties the credential and both tokens and sets their days to 0, so no day number is left behind
// for a token that is gone.
void ClearTradierCredentials() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    options->SetStringOption(kOptionCredential, CString());
    options->SetStringOption(kOptionAccessToken, CString());
    options->SetLongOption(kOptionAccessDay, 0);
    options->SetStringOption(kOptionRefreshToken, CString());
    options->SetLongOption(kOptionRefreshDay, 0);
}

// Slows down before the quota is used up: when the reported count is above kRateLimitUsed, the
// thread waits two seconds before the answer is examined further.
void CTradierSimpleRequest::ReadRateLimitHeaders() {
    long used = 0;
    for (const CString& line : m_headerLines) {
        if (line.Find(CString(kRateLimitHeader)) < 0) continue;
        // Steps over the colon and the blank: a line ending in ": 118" leaves "118", which is read
        // as 118. If several lines match, the last one counts.
        CString value = line.Mid(line.Find(L':') + 2);
        value.Replace(L"\r\n", L"");
        used = std::wcstol(value.GetString(), nullptr, 10);
    }
    // Cleared so that the next answer is judged by its own headers.
    m_headerLines.clear();
    if (used > kRateLimitUsed) WaitUnlessShuttingDown(std::chrono::milliseconds(2000));
}

// Looks into a "fault" object for the two faults that concern the sign-in. The message stands in
// "faultstring" and the code one level deeper, under "detail". An unreadable text or another fault
// gives kNoError, so the answer then goes on to be parsed like a normal one.
CTradierSimpleRequest::ErrorCode CTradierSimpleRequest::CheckFault() {
    CJsonDocument document;
    if (!document.Parse(m_strResponseNarrow.c_str()) || !document.GetRoot()) return kNoError;
    CJsonItem& root = *document.GetRoot();
    CString faultString, errorCode;
    bool faultRead = false, codeRead = false, isNull = false;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"fault")) continue;
        std::unique_ptr<CJsonItem> fault = root.GetChild();
        for (; fault && fault->hasCurrent; fault->Next()) {
            if (!faultRead && fault->IsNamed(L"faultstring")) {
                faultString = WithoutTabs(fault->GetString(isNull));
                faultRead = true;
            } else if (fault->IsNamed(L"detail")) {
                std::unique_ptr<CJsonItem> detail = fault->GetChild();
                for (; detail && detail->hasCurrent; detail->Next())
                    if (!codeRead && detail->IsNamed(L"errorcode")) {
                        errorCode = detail->GetString(isNull);
                        codeRead = true;
                    }
            }
        }
        // Only the first "fault" member is read.
        break;
    }
    if (faultString == L"Access Token expired") return kTokenExpired;
    // A token without the needed scope costs the whole stored sign-in. An expired one, handled
    // above, leaves the refresh token in place so that it can still be renewed.
    if (errorCode == L"steps.oauth.v2.InsufficientScope") {
        ClearTradierCredentials();
        return kTokenInvalid;
    }
    return kNoError;
}

CTradierSimpleRequest::ErrorCode CTradierSimpleRequest::WaitOutQuota(const std::string& answer) {
    CTradierInfo* holder = GetTradierHolder();
    const double now = jov::Clock::OleNow();
    // The reset time stands at the end of the text, so the last 13 characters are handed to
    // strtod, which stops at the first character that is no part of a number. If they do not start
    // with a number the result is 0, and the code below treats the reset time as missing.
    const std::string tail = answer.size() > 13 ? answer.substr(answer.size() - 13) : answer;
    const double resetEpoch = std::strtod(tail.c_str(), nullptr);
    const double resetUtc = UnixTimeToOleDate(resetEpoch);
    const double resetLocal = resetUtc > 0 ? jov::options::ConvertUtcToLocalTime(resetUtc) : 0;
    if (resetLocal <= 0) {
        // Without a reset time there is nothing to wait for; the request is not repeated.
        AddTradierStatusLine(L"*** Request Limit hit without a reset time - not waiting");
        return kQuotaNoReset;
    }
    // Published for the duration of the wait; the -1 stored after the loop marks that no wait is
    // going on.
    if (holder) holder->quotaResetTime.store(resetEpoch);
    // Both times are local, so their difference needs no conversion. A reset 40 seconds ahead
    // gives 40, one an hour ahead is cut from 3600 to 300, and one already past gives a negative
    // number.
    const double difference =
        std::clamp((resetLocal - now) * kSecondsPerDay, -kLongestQuotaWaitSeconds, kLongestQuotaWaitSeconds);
    const std::int32_t seconds = static_cast<std::int32_t>(std::round(difference));
    CString line;
    line.Format(L"*** Request Limit hit till %ls Processing suspended for %d second(s)",
                TimeOfDayText(resetLocal).GetString(), seconds);
    AddTradierStatusLine(line);
    // Waits in steps of one second so that a shutdown can end it early. Since round 0 counts too,
    // 40 seconds make 41 steps and 0 seconds still one; a negative value makes none, and the
    // request is repeated at once.
    for (std::int32_t round = 0; seconds >= 0 && round <= seconds; ++round)
        if (!WaitUnlessShuttingDown(std::chrono::milliseconds(1000))) break;
    if (holder) holder->quotaResetTime.store(-1);
    return kQuotaWaited;
}

// Classifies m_strResponseNarrow, which the caller has to fill first. The order of the tests
// matters, as the first match wins. This can block: for two seconds on a high quota count, and for
// up to about five minutes on a quota violation.
CTradierSimpleRequest::ErrorCode CTradierSimpleRequest::CheckErrorResponse() {
    // Cleared for the new answer; otherwise one quota wait would make RunRequest repeat its
    // request without end.
    retryRequested = false;
    ReadRateLimitHeaders();
    const std::string& text = m_strResponseNarrow;
    if (text.empty()) return kEmptyAnswer;
    // A text this long is taken as data. The phrase searches below would otherwise run through
    // whole answers and could match words inside them.
    if (text.size() >= static_cast<std::size_t>(kErrorTextLimit)) return kNoError;
    if (StartsWith(text, "{\"fault\"")) return CheckFault();
    if (Contains(text, "Nothing was found")) return kNothingFound;
    // Has to stand before the test for a leading "Invalid", which would also catch a text that
    // begins with this phrase and report a bad request instead of a bad token.
    if (Contains(text, "Invalid access token")) return kTokenInvalid;
    if (StartsWith(text, "Invalid")) return kInvalidRequest;
    if (Contains(text, "Resource not found")) return kInvalidRequest;
    if (StartsWith(text, "Quota Violation:")) return WaitOutQuota(text);
    return kNoError;
}

// The result tells whether the request could be sent, not whether quotes were read. changed is set
// but not cleared here, so a caller can pass the same flag through several calls.
bool CTradierSimpleRequest::RequestQuotes(const CString& symbols, std::map<CString, CQuote2*>& quotes,
                                          bool descriptiveOnly, bool& changed) {
    if (!Perform(L"/v1/markets/quotes", L"symbols=" + symbols + L"&greeks=true", true)) return false;
    if (ReadQuotesAnswer(quotes, descriptiveOnly)) changed = true;
    return true;
}

// Finishes a transfer and leaves its text in m_strResponseNarrow. A transport error is reported
// and the connection closed, yet the text is still copied, and CheckErrorResponse sees an empty
// answer if nothing arrived.
void CTradierSimpleRequest::CompleteLoggingTransportError() {
    OnComplete();
    if (TakeError()) {
        ReportError(CTradierInfo::kSourceId);
        Close();
        m_nState = kStateIdle;
    }
    CopyResponseToAnsiString();
    // Comes after the copy; the raw response is emptied so that the next one does not add to it.
    ClearResponse();
}

// Uses the map as a checklist: an answered symbol is updated and taken off, and whatever is left
// at the end is blocked as not found. An error or an unreadable answer returns before that step,
// so a failed call does not block symbols.
bool CTradierSimpleRequest::ReadQuotesAnswer(std::map<CString, CQuote2*>& quotes, bool descriptiveOnly) {
    CompleteLoggingTransportError();
    switch (CheckErrorResponse()) {
        case kNoError:
            break;
        case kQuotaWaited:
            // Nothing here repeats a quotes call; the flag leaves that to the caller.
            retryRequested = true;
            return false;
        case kTokenExpired:
            // The answer is given up even if the token is renewed; the quotes have to be requested
            // again.
            if (CTradierInfo* holder = GetTradierHolder()) holder->EnsureAccessToken();
            return false;
        default:
            return false;
    }
    bool changed = false;
    CJsonDocument document;
    if (!document.Parse(m_strResponseNarrow.c_str()) || !document.GetRoot()) return false;
    CJsonItem& root = *document.GetRoot();
    if (root.hasCurrent && root.IsNamed(L"quotes")) {
        std::unique_ptr<CJsonItem> body = root.GetChild();
        if (body && body->hasCurrent && body->IsNamed(L"quote")) {
            ForEachEntry(*body, [&](CJsonItem& element) {
                const CRawQuoteTradier quote(element);
                const auto found = quotes.find(quote.symbol.value);
                if (found != quotes.end()) {
                    if (found->second->UpdateFromTradier(quote, descriptiveOnly)) changed = true;
                    // Drops the map's entry, not the CQuote2 it points to. A symbol that occurs
                    // twice in the answer is therefore logged as unmatched the second time.
                    quotes.erase(found);
                } else {
                    CString line;
                    line.Format(L"Unmatched Symbol %ls (%ls)", quote.symbol.value.GetString(),
                                quote.description.value.GetString());
                    AddTradierStatusLine(line);
                }
            });
        }
    }
    // With three symbols asked for and two answered, the third is still in the map and is blocked
    // here. This also happens when the answer parsed but had no "quotes" member.
    for (auto& [symbol, record] : quotes)
        if (record->BlockAsNotFound()) changed = true;
    return changed;
}

// Returns the path and keeps it in lastPath, which DispatchAnswer names when it logs a refused
// answer. The account kinds take the account id from text, while the market kinds use the
// request's symbol, expiry or search text. An empty path means that the request cannot be made.
CString CTradierSimpleRequest::BuildRequestPath(std::int32_t kind, const CString& text) {
    // Every value is percent-encoded, so that a symbol or search text can never add parameters
    // or change the path.
    const CString encodedSymbol = UrlEncodePathSegment(symbol);
    switch (kind) {
        case kDividends:
            lastPath = L"/beta/markets/fundamentals/dividends?symbols=" + encodedSymbol;
            break;
        case kCorporateActions:
            lastPath = L"/beta/markets/fundamentals/corporate_actions?symbols=" + encodedSymbol;
            break;
        case kOptionLookup:
            lastPath = L"/v1/markets/options/lookup?underlying=" + encodedSymbol;
            break;
        case kExpirations:
            lastPath = L"/v1/markets/options/expirations?symbol=" + encodedSymbol +
                       L"&includeAllRoots=true&strikes=true&contractSize=true&expirationType=true";
            break;
        case kOptionChain:
            // A chain is asked for by expiry; without one there is no path, and RunRequest returns
            // false without sending.
            if (currentExpiry)
                lastPath = L"/v1/markets/options/chains?symbol=" + encodedSymbol + L"&expiration=" +
                           UrlEncodeUtf8(currentExpiry->expiryText) + L"&greeks=true";
            else
                lastPath.Empty();
            break;
        case kFinancials:
            lastPath = L"/beta/markets/fundamentals/financials?symbols=" + encodedSymbol;
            break;
        case kCalendars:
            lastPath = L"/beta/markets/fundamentals/calendars?symbols=" + encodedSymbol;
            break;
        case kUserProfile:
            lastPath = L"/v1/user/profile";
            break;
        case kBalances:
            lastPath = L"/v1/accounts/" + UrlEncodePathSegment(text) + L"/balances";
            break;
        case kPositions:
            lastPath = L"/v1/accounts/" + UrlEncodePathSegment(text) + L"/positions";
            break;
        case kAccountHistory:
            lastPath = L"/v1/accounts/" + UrlEncodePathSegment(text) + L"/history";
            break;
        // Both kinds ask the same question; the kind makes the difference later, when
        // ReadTradierQuoteAnswer chooses where to store the quote.
        case kUnderlyingQuote:
        case kSymbolQuote:
            lastPath = L"/v1/markets/quotes?symbols=" + encodedSymbol;
            break;
        case kSymbolLookup:
            lastPath = L"/v1/markets/lookup?q=" + UrlEncodeUtf8(searchText);
            break;
        case kSearch:
            lastPath = L"/v1/markets/search?q=" + UrlEncodeUtf8(searchText);
            break;
        default:
            lastPath.Empty();
            break;
    }
    return lastPath;
}

// Sends one request and repeats it as long as the quota had to be waited out and the engine is not
// shutting down. True means that the sending worked; an error inside the answer gives true as
// well, so callers judge by what the readers stored.
bool CTradierSimpleRequest::RunRequest(std::int32_t kind, const CString& text) {
    const CString path = BuildRequestPath(kind, text);
    if (path.IsEmpty()) return false;
    do {
        if (!Perform(path, CString(), false)) return false;
        DispatchAnswer(kind);
    } while (retryRequested && !IsEngineShuttingDown());
    return true;
}

bool CTradierSimpleRequest::DispatchAnswer(std::int32_t kind) {
    OnComplete();
    // The copy has to be made before ClearResponse; the steps after it work on the copy.
    CopyResponseToAnsiString();
    ClearResponse();
    // A history's side request that Tradier refused leaves the bars standing; the user sees why
    // its dividends, splits or options are missing in one line of the source's log.
    if (barSet) LogRefusedAnswer(kHistoricSourceId, lastPath);
    const ErrorCode code = CheckErrorResponse();
    // The wait is already over at this point, so RunRequest can send again immediately.
    if (code == kQuotaWaited) {
        retryRequested = true;
        return true;
    }
    if (code == kNothingFound) {
        if (barSet) barSet->InvalidSymbol = true;
        AddStatusLine(kHistoricSourceId, L"Symbol Not Found");
    }
    // The other errors drop the answer without a retry. RunRequest ignores this return value and
    // follows retryRequested instead.
    if (code != kNoError) return true;
    CJsonDocument document;
    if (!document.Parse(m_strResponseNarrow.c_str()) || !document.GetRoot()) return true;
    return ReadAnswer(kind, *document.GetRoot());
}

// Reads the session id out of the "stream" object. On false, sessionId still holds what the caller
// passed in. A quota wait counts as a failure here too, and the call is not repeated.
bool CTradierSimpleRequest::ReadStreamSession(CString& sessionId) {
    CompleteLoggingTransportError();
    if (CheckErrorResponse() != kNoError) return false;
    CJsonDocument document;
    if (!document.Parse(m_strResponseNarrow.c_str()) || !document.GetRoot()) return false;
    CJsonItem& root = *document.GetRoot();
    if (!root.hasCurrent || !root.IsNamed(L"stream")) return false;
    bool read = false, isNull = false;
    for (std::unique_ptr<CJsonItem> stream = root.GetChild(); stream && stream->hasCurrent; stream->Next()) {
        if (!read && stream->IsNamed(L"sessionid")) {
            sessionId = WithoutTabs(stream->GetString(isNull));
            read = true;
        }
    }
    return read;
}

// Reads the profile into the pending account list and builds an account from each entry that has
// an id.
void CTradierSimpleRequest::ReadProfile(CJsonItem& root) {
    CTradierInfo* holder = GetTradierHolder();
    if (!holder) return;
    CAccountList& pending = holder->GetPendingAccounts();
    bool isNull = false;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"profile")) continue;
        // Tells RefreshAccounts that a profile arrived. It is set before the content is read, so a
        // profile without accounts counts too.
        profileRead_ = true;
        for (std::unique_ptr<CJsonItem> profile = root.GetChild(); profile && profile->hasCurrent;
             profile->Next()) {
            if (profile->IsNamed(L"id")) {
                pending.profileId = profile->GetString(isNull);
            } else if (profile->IsNamed(L"name")) {
                pending.profileName = profile->GetString(isNull);
            } else if (profile->IsNamed(L"account")) {
                ForEachEntry(*profile, [&](CJsonItem& entry) {
                    auto accountInfo = std::make_unique<CAccountInfo>();
                    accountInfo->ReadTradierProfile(entry);
                    // An account without an id is dropped, because the balances, positions and
                    // history requests put the id into their path.
                    if (!accountInfo->accountId.IsEmpty()) pending.AddAccount(std::move(accountInfo));
                });
            }
        }
    }
}

// Needs account, which RefreshAccounts sets before it sends the request; without it the answer is
// ignored.
void CTradierSimpleRequest::ReadBalances(CJsonItem& root) {
    if (!account) return;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"balances")) continue;
        std::unique_ptr<CJsonItem> item = root.GetChild();
        if (!item) continue;
        auto balances = std::make_unique<CRawQuoteTradierBalances>(*item);
        // The two values are copied out before the record is handed over, since balances is null
        // after the move.
        account->cash = balances->totalCash.value;
        account->accountType = balances->accountType.value;
        account->tradierBalances = std::move(balances);
    }
}

void CTradierSimpleRequest::ReadPositions(CJsonItem& root) {
    if (!account) return;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"positions")) continue;
        for (std::unique_ptr<CJsonItem> positions = root.GetChild(); positions && positions->hasCurrent;
             positions->Next()) {
            if (!positions->IsNamed(L"position")) continue;
            ForEachEntry(*positions, [&](CJsonItem& entry) {
                // The position is built with the id of the account it is added to, as the entry is
                // read without regard to the account that was asked for.
                account->AddPosition(CPosition::ReadTradier(account->accountId, entry));
            });
        }
    }
}

void CTradierSimpleRequest::ReadHistory(CJsonItem& root) {
    if (!account) return;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"history")) continue;
        // The positions count on over every "event" array of one history object.
        int position = 0;
        for (std::unique_ptr<CJsonItem> history = root.GetChild(); history && history->hasCurrent;
             history->Next()) {
            if (!history->IsNamed(L"event")) continue;
            // Stays -1 when no entry has an index, so the addition below then adds 0.
            int last = -1;
            ForEachIndexedEntry(*history, [&](CJsonItem& entry, int index) {
                auto event = std::make_unique<CRawQuoteTradierHistoryEvent>(account->accountId, entry);
                // A single event object comes without an index and keeps its position absent.
                if (index >= 0) {
                    event->position.value = position + index;
                    event->position.present = true;
                    last = index;
                }
                // Read before the move: the order in which call arguments are evaluated is not
                // fixed, so event->dateTime inside the call could meet a pointer that is already
                // null.
                const double date = event->dateTime;
                account->transactions.push_back(std::make_unique<CTransactionInfo>(
                    CTradierInfo::kSourceId, account->accountId, std::move(event), date));
            });
            // Three events have the indexes 0 to 2, so last is 2 and the next array starts at 0 +
            // 2 + 1 = 3.
            position += last + 1;
        }
    }
}

// Loads the profile and then the balances, positions and history of the accounts it listed. The
// results go into the holder's pending list; this method does not make that list the current one.
// A failed detail request is passed over, so true promises a profile, not complete accounts.
bool CTradierSimpleRequest::RefreshAccounts() {
    CTradierInfo* holder = GetTradierHolder();
    if (!holder) return false;
    // Cleared first, so that a profile read by an earlier refresh does not count for this one.
    profileRead_ = false;
    RunRequest(kUserProfile, CString());
    // Without a readable profile the accounts are not known: the current list stays.
    if (!profileRead_) return false;
    CAccountList& pending = holder->GetPendingAccounts();
    for (int index = 0; index < pending.CountAccounts(); ++index) {
        // The readers reach the account through this member, so it has to be set before the three
        // requests. It is a plain pointer into the pending list.
        account = pending.AccountAt(index);
        if (!account) continue;
        RunRequest(kBalances, account->accountId);
        RunRequest(kPositions, account->accountId);
        RunRequest(kAccountHistory, account->accountId);
    }
    // Reset so that a later request does not write through a pointer into a list that may have
    // changed by then.
    account = nullptr;
    return true;
}
