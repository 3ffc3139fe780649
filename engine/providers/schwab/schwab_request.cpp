#include "engine/providers/schwab/schwab_request.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/brokers/account_info.h"
#include "engine/core/json_document.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/net/listener_port.h"
#include "engine/net/url_encode.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"
#include "platform/win/tick_count.h"

namespace {

namespace ids = jov::options::ids;

constexpr std::int32_t kOptionAccessToken = 419;
constexpr std::int32_t kOptionRefreshToken = 420;
constexpr std::int32_t kOptionAccessTokenClear = 421;
constexpr std::int32_t kOptionRefreshTokenClear = 422;
constexpr std::int32_t kOptionAuthorizedOn = 423;
constexpr std::int32_t kOptionRefreshValidUntil = 424;
constexpr std::int32_t kOptionStop = 425;
constexpr std::int32_t kOptionDataFolder = 426;
constexpr std::int32_t kRefreshValidDays = 7;
constexpr int kBusyWaitMs = 3000;
constexpr int kAccountsCacheFile = 1;
constexpr int kTransactionsCacheFile = 6;
constexpr wchar_t kTokenPath[] = L"/v1/oauth/token";

CString Setting(std::int32_t id) {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

void SetLong(std::int32_t id, std::int32_t value) {
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(id, value);
}

void AddSchwabLine(const CString& text) {
    if (CStatusItem* log = GetStatusLog(CSourceInfoBase::StatusLogOf(CSchwabInfo::kSourceId)))
        log->AddLine(text, true);
}

CString SchwabBaseUrl() {
    CString host = Setting(ids::kSchwabApiHost);
    while (host.GetLength() > 0 && host.Right(1) == L"/") host = host.Left(host.GetLength() - 1);
    return L"https://" + host;
}

// The local date of an OLE date in the form "%Y-%m-%d".
CString IsoDateOf(double oleDate) {
    using namespace std::chrono;
    const sys_days day = sys_days(year(1899) / December / 30) + days(static_cast<int>(std::floor(oleDate)));
    const year_month_day parts(day);
    CString text;
    text.Format(L"%04d-%02u-%02u", static_cast<int>(parts.year()), static_cast<unsigned>(parts.month()),
                static_cast<unsigned>(parts.day()));
    return text;
}

// The values of a token answer, each taken at its first occurrence.
struct TokenAnswer {
    CString accessToken, refreshToken, tokenType;
    bool hasAccess = false, hasRefresh = false, hasType = false, hasError = false;
};

// Reads the member into the text once.
void TakeOnce(CJsonItem& item, CString& text, bool& present) {
    if (present) return;
    bool isNull = false;
    text = WithoutTabs(item.GetString(isNull));
    present = true;
}

}  // namespace

void SchwabWait(int milliseconds) {
    if (jov::Clock::IsFixed())
        jov::Clock::Advance(std::chrono::milliseconds(milliseconds));
    else
        Sleep(static_cast<DWORD>(milliseconds));
}

CString BuildSchwabBasicCredential() {
    const CString pair = Setting(ids::kSchwabAppKey) + L":" + Setting(ids::kSchwabAppSecret);
    const std::string utf8 = jov::Utf8FromWide(std::wstring_view(pair.GetString(), pair.GetLength()));
    std::string encoded;
    CryptoPP::StringSource source(utf8, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), false));
    return CString(jov::WideFromUtf8(encoded));
}

void ClearSchwabCredentials() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    // Storing the tokens clears the stop flag; a stop that was set stays set.
    const std::int32_t stop = options->GetLongOption(kOptionStop);
    options->SetStringOption(kOptionAccessToken, CString());
    options->SetStringOption(kOptionRefreshToken, CString());
    options->SetLongOption(kOptionAuthorizedOn, 0);
    options->SetLongOption(kOptionRefreshValidUntil, 0);
    if (stop) options->SetLongOption(kOptionStop, stop);
}

CSchwabSimpleRequest::CSchwabSimpleRequest()
    : CReadWriteFileHelper(kHistoricSourceId, kOptionDataFolder), baseUrl(SchwabBaseUrl()) {}

bool CSchwabSimpleRequest::PrepareBearerRequest() {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder || !holder->EnsureAccessToken()) return false;
    SetExtraHeaders(L"Authorization: Bearer " + Setting(kOptionAccessTokenClear), L"Accept: application/json",
                    CString());
    m_bKeepHeaders = true;
    return Open(L"SchwabConnect", baseUrl, false, true);
}

int CSchwabSimpleRequest::RequestTokens(const CString& code) {
    SetExtraHeaders(L"Authorization: Basic " + BuildSchwabBasicCredential(), CString(), CString());
    const bool codeGrant = !code.IsEmpty();
    // Every form value is percent-encoded; the captured code arrives encoded and is decoded once.
    CString body;
    if (codeGrant)
        body.Format(L"grant_type=%ls&code=%ls&redirect_uri=%ls", L"authorization_code",
                    UrlEncodeUtf8(UrlDecodeUtf8(code)).GetString(), SchwabRedirectUri().GetString());
    else
        body.Format(L"grant_type=%ls&refresh_token=%ls", L"refresh_token",
                    UrlEncodeUtf8(Setting(kOptionRefreshTokenClear)).GetString());
    if (!Open(L"SchwabConnect", baseUrl, false, true)) return kTokenDone;
    if (!Perform(kTokenPath, body, true)) return kTokenDone;
    OnComplete();
    if (TakeError()) {
        Close();
        m_nState = kStateIdle;
    }
    if (ResponseLength() == 0) return kTokenDone;
    return ReadTokenAnswer(codeGrant);
}

int CSchwabSimpleRequest::ReadTokenAnswer(bool codeGrant) {
    DecodeResponseUtf8(m_strResponseText);
    CJsonDocument document;
    if (!document.Parse(std::string(ResponseView()).c_str())) return kTokenDone;

    TokenAnswer answer;
    CGlobalOptions* options = GetGlobalOptions();
    for (CJsonItem& item = *document.GetRoot(); item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"access_token")) {
            TakeOnce(item, answer.accessToken, answer.hasAccess);
        } else if (item.IsNamed(L"refresh_token")) {
            TakeOnce(item, answer.refreshToken, answer.hasRefresh);
        } else if (item.IsNamed(L"token_type")) {
            TakeOnce(item, answer.tokenType, answer.hasType);
        } else if (item.IsNamed(L"error") && !answer.hasError) {
            answer.hasError = true;
            bool isNull = false;
            const CString error = item.GetString(isNull);
            if (error == L"unsupported_token_type") {
                const bool expired = m_strResponseText.Find(L"AuthorizationCode has expired") >= 0;
                if (expired) SchwabWait(kBusyWaitMs);
                AddSchwabLine(L"Connection error");
                return expired ? kCodeExpired : kUnsupportedTokenType;
            }
            if (error == L"invalid_grant") {
                SetLong(kOptionStop, 1);
            } else if (error ==
                       L"Individual App's transactions per seconds restriction reached. Please contact us "
                       L"with "
                       L"further questions") {
                AddSchwabLine(L"Connection error");
                SchwabWait(kBusyWaitMs);
            } else {
                SetLong(kOptionStop, 1);
                AddSchwabLine(L"login failure - stop retrying.");
            }
        }
    }
    if (!options || answer.tokenType != L"Bearer") return kTokenDone;
    if (answer.hasAccess) options->SetStringOption(kOptionAccessToken, answer.accessToken);
    if (codeGrant && answer.hasRefresh) {
        options->SetStringOption(kOptionRefreshToken, answer.refreshToken);
        refreshTokenStored = true;
        const std::int32_t today = SchwabDayNumber(jov::Clock::OleNow());
        options->SetLongOption(kOptionAuthorizedOn, today);
        options->SetLongOption(kOptionRefreshValidUntil, today + kRefreshValidDays);
    }
    return kTokenDone;
}

CString CSchwabSimpleRequest::BuildRequestPath(std::int32_t kind, const CString& text) {
    CString path;
    switch (kind) {
        case kSchwabQuote:
        case kSchwabUnderlyingQuote:
            path = L"/marketdata/v1/quotes?symbols=" + UrlEncodePathSegment(symbol);
            break;
        case kSchwabExpirations:
            path = L"/marketdata/v1/expirationchain?symbol=" + UrlEncodePathSegment(symbol);
            break;
        case kSchwabChainCalls:
            path = L"/marketdata/v1/chains?symbol=" + UrlEncodePathSegment(symbol) + L"&contractType=CALL";
            break;
        case kSchwabChainPuts:
            path = L"/marketdata/v1/chains?symbol=" + UrlEncodePathSegment(symbol) + L"&contractType=PUT";
            break;
        case kSchwabCallsFirstHalf:
        case kSchwabPutsFirstHalf:
        case kSchwabCallsSecondHalf:
        case kSchwabPutsSecondHalf:
            path = BuildChainHalfPath(kind);
            break;
        case kSchwabUserPreference:
            path = L"/trader/v1/userPreference";
            break;
        case kSchwabAccountNumbers:
            path = L"/trader/v1/accounts/accountNumbers";
            break;
        case kSchwabAccounts:
            path = L"/trader/v1/accounts?fields=positions";
            break;
        case kSchwabTransactions: {
            const double now = jov::Clock::OleNow();
            // The account key is percent-encoded so that no key can change the request's path.
            path.Format(
                L"/trader/v1/accounts/%ls/transactions?startDate=%lsT00:00:00.000Z&endDate=%lsT23:59:59.000Z"
                L"&types=%ls",
                UrlEncodePathSegment(text).GetString(), IsoDateOf(now - 360).GetString(),
                IsoDateOf(now + 1).GetString(),
                L"TRADE,DIVIDEND_OR_INTEREST,RECEIVE_AND_DELIVER,JOURNAL,MEMORANDUM");
            break;
        }
        default:
            break;
    }
    lastPath = path;
    return path;
}

bool CSchwabSimpleRequest::RunRequest(std::int32_t kind, const CString& text) {
    const CString path = BuildRequestPath(kind, text);
    // A kind with nothing to ask (no chain to halve) sends nothing.
    if (path.IsEmpty() || !Perform(path, CString(), false)) return false;
    return DispatchAnswer(kind);
}

bool CSchwabSimpleRequest::FetchBody(const CString& path, std::string& body) {
    lastPath = path;
    if (!Perform(path, CString(), false)) return false;
    const bool transferred = EndTransfer(CSourceInfoBase::StatusLogOf(CSchwabInfo::kSourceId));
    CopyResponseToAnsiString();
    body = std::move(m_strResponseNarrow);
    m_strResponseNarrow.clear();
    ClearResponse();
    return transferred;
}

void CSchwabSimpleRequest::DumpAnswer(int cacheFile, const CString& nameArgument) {
    CSchwabInfo* holder = GetSchwabHolder();
    CGlobalOptions* options = GetGlobalOptions();
    if (!holder || !options || options->GetLongOption(ids::kSchwabDumpAnswers) != 1) return;
    const CDataRequestKind& kind = holder->CacheFile(cacheFile);
    // Account data: readable by the user only.
    WritePrivateFile(kind, nameArgument, CString(), m_strResponseNarrow);
}

bool CSchwabSimpleRequest::DispatchAnswer(std::int32_t kind) {
    // A failed transfer closes the handle so that the next kind opens it again.
    const bool transferred = EndTransfer(kNoStatusLog);
    CopyResponseToAnsiString();
    // A history's side request that Schwab refused leaves the bars standing; the user sees why
    // its quote details or option chain are missing in one line of the source's log.
    if (barSet) LogRefusedAnswer(kHistoricSourceId, lastPath);
    if (kind == kSchwabAccounts) {
        accountsAnswerRead_ = false;
        DumpAnswer(kAccountsCacheFile, CString());
    } else if (kind == kSchwabTransactions && account) {
        // Named by the account's hash value, never by its number.
        DumpAnswer(kTransactionsCacheFile, account->accountKey.value);
    }
    CJsonDocument document;
    if (!document.Parse(m_strResponseNarrow.c_str())) {
        ClearResponse();
        return true;
    }
    CJsonItem& root = *document.GetRoot();
    bool result = true;
    switch (kind) {
        case kSchwabQuote:
        case kSchwabUnderlyingQuote:
            result = ReadQuotesAnswer(root, kind);
            break;
        case kSchwabExpirations:
            result = ReadExpirationChainAnswer(root);
            break;
        case kSchwabChainCalls:
        case kSchwabChainPuts:
        case kSchwabCallsFirstHalf:
        case kSchwabPutsFirstHalf:
        case kSchwabCallsSecondHalf:
        case kSchwabPutsSecondHalf:
            result = ReadOptionChainAnswer(root);
            break;
        case kSchwabUserPreference:
            ReadUserPreferenceAnswer(root);
            break;
        case kSchwabAccountNumbers:
            ReadAccountNumbersAnswer(root);
            break;
        case kSchwabAccounts:
            accountsAnswerRead_ = transferred && m_nResponseCode == 200;
            ReadAccountsAnswer(root);
            break;
        case kSchwabTransactions:
            ReadTransactionsAnswer(root);
            break;
        default:
            break;
    }
    ClearResponse();
    return result;
}

void CSchwabSimpleRequest::ReadAccountsAnswer(CJsonItem& item) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder || !item.isArray) return;
    for (; item.hasCurrent; item.Next()) {
        auto element = item.GetChild();
        for (; element && element->hasCurrent; element->Next()) {
            if (element->IsNamed(L"securitiesAccount")) {
                auto object = element->GetChild();
                if (!object) continue;
                auto account = std::make_unique<CAccountInfo>();
                account->ReadSchwabAccount(*object, element->GetName());
                holder->GetPendingAccounts().AddAccount(std::move(account));
            } else if (element->IsNamed(L"aggregatedBalance")) {
                CSchwabAggregatedBalance balance;
                for (auto member = element->GetChild(); member && member->hasCurrent; member->Next()) {
                    bool isNull = false;
                    if (member->IsNamed(L"currentLiquidationValue") &&
                        !balance.currentLiquidationValuePresent) {
                        balance.currentLiquidationValue = member->GetDouble(isNull);
                        balance.currentLiquidationValuePresent = 1;
                    } else if (member->IsNamed(L"liquidationValue") && !balance.liquidationValuePresent) {
                        balance.liquidationValue = member->GetDouble(isNull);
                        balance.liquidationValuePresent = 1;
                    }
                }
                holder->SetAggregatedBalance(balance);
            }
        }
    }
}

void CSchwabSimpleRequest::ReadAccountNumbersAnswer(CJsonItem& item) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder || !item.isArray) return;
    for (; item.hasCurrent; item.Next()) {
        auto element = item.GetChild();
        if (!element) continue;
        const CRawQuoteSchwabAccountNumber number(*element);
        if (CAccountInfo* found =
                holder->GetPendingAccounts().FindOrAddAccount(number.accountNumber.value, false))
            found->accountKey = {number.hashValue.value, true, number.hashValue.isNull};
    }
}

void CSchwabSimpleRequest::ReadTransactionsAnswer(CJsonItem& item) {
    if (!account || !item.isArray) return;
    for (; item.hasCurrent; item.Next()) {
        auto element = item.GetChild();
        if (!element) continue;
        auto record = std::make_unique<CRawQuoteSchwabTransaction>(*element);
        const CString accountText = record->accountNumber.value;
        const double date = record->dateTime;
        account->transactions.push_back(
            std::make_unique<CTransactionInfo>(CSchwabInfo::kSourceId, accountText, std::move(record), date));
    }
}

void CSchwabSimpleRequest::ReadUserPreferenceAnswer(CJsonItem& item) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder) return;
    // Schwab documents the answer as a list of preference documents (one in practice); a bare
    // document is read alike.
    if (item.isArray) {
        item.Reset();
        std::unique_ptr<CJsonItem> first = item.hasCurrent ? item.GetChild() : nullptr;
        if (first && first->value && first->value->IsObject()) ReadUserPreferenceAnswer(*first);
        return;
    }
    for (; item.hasCurrent; item.Next()) {
        const bool accounts = item.IsNamed(L"accounts");
        const bool streamers = item.IsNamed(L"streamerInfo");
        const bool offers = item.IsNamed(L"offers");
        if (!accounts && !streamers && !offers) continue;
        for (auto elements = item.GetChild(); elements && elements->hasCurrent; elements->Next()) {
            auto element = elements->GetChild();
            if (!element) continue;
            if (accounts) holder->AddAccountInfo(std::make_unique<CRawQuoteSchwabAccountInfo>(*element));
            if (streamers) holder->AddStreamerInfo(std::make_unique<CRawQuoteSchwabStreamerInfo>(*element));
            if (offers) holder->AddOffers(std::make_unique<CRawQuoteSchwabOffers>(*element));
        }
    }
}

bool CSchwabSimpleRequest::RefreshAccounts() {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder) return false;
    RunRequest(kSchwabAccounts, CString());
    // Without a readable accounts answer the refresh has nothing to install: the current list stays.
    if (!accountsAnswerRead_) return false;
    RunRequest(kSchwabAccountNumbers, CString());
    CAccountList& pending = holder->GetPendingAccounts();
    for (int a = 0; a < pending.CountAccounts(); ++a) {
        account = pending.AccountAt(a);
        RunRequest(kSchwabTransactions, account->accountKey.value);
    }
    account = nullptr;
    return true;
}

CString SchwabRedirectUri() {
    const CString configured = Setting(ids::kSchwabRedirectUri);
    return configured.IsEmpty() ? ListenerRedirectUri() : configured;
}
