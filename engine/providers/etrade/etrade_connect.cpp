#include "engine/providers/etrade/etrade_connect.h"

#include <cmath>
#include <ctime>

#include "engine/core/json_document.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/net/oauth_signer.h"
#include "engine/net/url_encode.h"
#include "engine/net/xml_node_reader.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/etrade_records.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"

namespace {

namespace ids = jov::options::ids;

constexpr int kETradeLog = 3;
constexpr std::int32_t kOptionAccessToken = 433;
constexpr std::int32_t kOptionAccessTokenClear = 434;
constexpr std::int32_t kOptionTokenSecret = 435;
constexpr std::int32_t kOptionTokenSecretClear = 436;
constexpr std::int32_t kOptionIssued = 437;
constexpr std::int32_t kOptionValidUntil = 438;
constexpr std::int32_t kOptionRenewBy = 444;
constexpr double kRenewInterval = (60.0 + 50.0) / (24.0 * 60.0);
constexpr int kErrorCheckLimit = 500;
constexpr wchar_t kTokenRejectedText[] = L"oauth_problem=token_rejected";

CString Setting(std::int32_t id) {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

void AddETradeLine(const CString& text) {
    if (CStatusItem* log = GetStatusLog(kETradeLog)) log->AddLine(text, true);
}

// The host (and port) of a base address: what follows the scheme, up to the first "/".
CString HostOf(const CString& baseUrl) {
    CString host = baseUrl;
    const int scheme = host.Find(L"://");
    if (scheme >= 0) host = host.Mid(scheme + 3);
    const int slash = host.Find(L'/');
    return slash >= 0 ? host.Left(slash) : host;
}

CString LocalDateText(double oleDate) {
    const std::time_t seconds = static_cast<std::time_t>(std::llround((oleDate - 25569.0) * 86400.0));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    CString text;
    text.Format(L"%02d%02d%04d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
    return text;
}

// The first member of the item's object is `name`; the item then walks that member's value.
std::unique_ptr<CJsonItem> ChildIfFirst(const CJsonItem& item, const wchar_t* name) {
    if (!item.hasCurrent || !item.IsNamed(name)) return nullptr;
    return item.GetChild();
}

}  // namespace

CString EncodeETradeSymbol(const CString& symbol) { return UrlEncodePathSegment(symbol); }

CETradeConnect::CETradeConnect(CETradeInfo& holder)
    : ApiBaseUrl(Setting(ids::kETradeApiHost)), holder_(holder) {}

bool CETradeConnect::SetUp(const CString& path, Token token, const CString& verifier, bool verifierFlag) {
    Close();
    SetOAuthConsumer(Setting(ids::kETradeConsumerKey), Setting(ids::kETradeConsumerSecret));
    if (token == Token::Access) {
        SetOAuthToken(Setting(kOptionAccessTokenClear), Setting(kOptionTokenSecretClear));
    } else if (token == Token::Request && OAuthSigner()) {
        OAuthSigner()->SetTokenWithVerifier(holder_.GetRequestToken(), holder_.GetRequestTokenSecret(),
                                            verifier);
    }
    ApiBaseUrl = Setting(ids::kETradeApiHost);
    if (ApiBaseUrl.IsEmpty() || !OAuthSigner()) return false;
    const CString authorization = OAuthSigner()->BuildAuthorizationHeader(ApiBaseUrl + path, verifierFlag);
    SetExtraHeaders(L"Host: " + HostOf(ApiBaseUrl), authorization, L"Accept: */*");
    m_bCustomHeadersOnly = true;
    m_bKeepHeaders = true;
    return Open(L"ETradeConnect", ApiBaseUrl, false, true);
}

bool CETradeConnect::SignRequest(const CString& path) { return SetUp(path, Token::Access, CString(), true); }

bool CETradeConnect::PerformTokenRequest(const CString& path, CString& answer) {
    if (!Perform(path, CString(), false)) return false;
    OnComplete();
    TakeError();
    DecodeResponseUtf8(m_strResponseText);
    m_bResponseTextFilled = true;
    answer = m_strResponseText;
    return true;
}

CString CETradeConnect::RequestRequestToken() {
    const CString path = L"/oauth/request_token";
    CString answer;
    requestTokenFailure_.Empty();
    if (!SetUp(path, Token::None, CString(), false) || !PerformTokenRequest(path, answer)) {
        requestTokenFailure_ = ApiBaseUrl.IsEmpty() ? L"no E*Trade API host is set (ETRADEAPIHOST)"
                                                    : L"the request could not be made";
        return CString();
    }
    if (!m_strError.IsEmpty()) {
        requestTokenFailure_ = m_strError;
        return CString();
    }
    if (IsRefusedAnswer()) {
        requestTokenFailure_ = RefusedAnswerText(m_nResponseCode, ids::kETradeConsumerKey);
        return CString();
    }
    const CString address = ReadRequestTokenAnswer(answer);
    if (address.IsEmpty()) requestTokenFailure_ = L"E*Trade's answer held no request token";
    return address;
}

CString CETradeConnect::ReadRequestTokenAnswer(const CString& answer) {
    const int tokenAt = answer.Find(L"oauth_token=");
    const int secretAt = answer.Find(L"&oauth_token_secret=");
    const int confirmedAt = answer.Find(L"&oauth_callback_confirmed=true");
    if (tokenAt != 0 || secretAt < 0 || confirmedAt < secretAt) return CString();
    const CString token = answer.Mid(12, secretAt - 12);
    const CString secret = answer.Mid(secretAt + 20, confirmedAt - secretAt - 20);
    holder_.SetRequestToken(UrlDecodeUtf8(token), UrlDecodeUtf8(secret));
    CString address;
    address.Format(L"%ls?key=%ls&token=%ls", Setting(ids::kETradeAuthorizePage).GetString(),
                   Setting(ids::kETradeConsumerKey).GetString(), token.GetString());
    return address;
}

bool CETradeConnect::RequestAccessToken(const CString& token, const CString& verifier) {
    (void)token;  // equal to the held request token, which is what is signed
    const CString path = L"/oauth/access_token";
    CString answer;
    if (!SetUp(path, Token::Request, verifier, true) || !PerformTokenRequest(path, answer)) return false;
    return ReadAccessTokenAnswer(answer);
}

bool CETradeConnect::ReadAccessTokenAnswer(const CString& answer) {
    const int secretAt = answer.Find(L"&oauth_token_secret=");
    if (answer.Find(L"oauth_token=") != 0 || secretAt < 0) return false;
    CString secret = answer.Mid(secretAt + 20);
    const int more = secret.Find(L'&');
    if (more >= 0) secret = secret.Left(more);
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    options->SetStringOption(kOptionAccessToken, UrlDecodeUtf8(answer.Mid(12, secretAt - 12)));
    options->SetStringOption(kOptionTokenSecret, UrlDecodeUtf8(secret));
    const double now = jov::Clock::OleNow();
    const CMarketTimeService& marketTime = options->GetMarketTime();
    SetDoubleOption(kOptionIssued, now);
    SetDoubleOption(kOptionValidUntil,
                    ETradeTokenValidUntil(now, marketTime.IsTimeSet(), marketTime.GetLocalMinusMarket()));
    SetDoubleOption(kOptionRenewBy, now + kRenewInterval);
    return true;
}

bool CETradeConnect::RenewAccessToken() {
    const CString path = L"/oauth/renew_access_token";
    CString answer;
    if (!SetUp(path, Token::Access, CString(), true) || !PerformTokenRequest(path, answer)) return false;
    if (answer.Find(L"Access Token has been renewed") < 0) return false;
    AddETradeLine(L"Access Token has been renewed");
    return true;
}

CString CETradeConnect::FormatRequestPath(RequestKind kind) const {
    const CString key = CurrentAccount ? EncodeETradeSymbol(CurrentAccount->accountKey.value) : CString();
    CString path;
    switch (kind) {
        case AccountList:
            path = L"/v1/accounts/list.json";
            break;
        case Portfolio:
            path.Format(L"/v1/accounts/%ls/portfolio.json", key.GetString());
            break;
        case Transactions: {
            const double today = std::floor(jov::Clock::OleNow());
            path.Format(L"/v1/accounts/%ls/transactions.json?startDate=%ls&endDate=%ls&sortorder=desc",
                        key.GetString(), LocalDateText(today - 89).GetString(),
                        LocalDateText(today + 1).GetString());
            break;
        }
        case OptionExpiryDates:
            // Encoded, so that no symbol can add a query key of its own to the signed request.
            path.Format(L"/v1/market/optionexpiredate.json?symbol=%ls",
                        EncodeETradeSymbol(OptionSymbol).GetString());
            break;
        case Balance:
            path.Format(L"/v1/accounts/%ls/balance.json?instType=BROKERAGE&realTimeNAV=true",
                        key.GetString());
            break;
    }
    return path;
}

bool CETradeConnect::SendRequest(RequestKind kind) {
    const CString path = FormatRequestPath(kind);
    if (!SignRequest(path)) return false;
    if (!Perform(path, CString(), false)) return false;
    lastAnswerRead_ = ReadResponse(kind);
    return true;
}

CETradeConnect::ErrorResult CETradeConnect::CheckErrorResponse() const {
    const std::string& text = m_strResponseNarrow;
    if (text.empty()) return kEmptyAnswer;
    if (text.size() >= kErrorCheckLimit) return kNoError;
    if (text.rfind("<Error>", 0) == 0) {
        CXmlNodeReader reader;
        if (!reader.Load(text)) return kNoError;
        reader.ReadCurrentNode();
        if (reader.m_strTag != L"Error" || !reader.MoveToFirstChild()) return kNoError;
        reader.ReadCurrentNode();
        return reader.m_strTag == L"message" && reader.m_strContent == kTokenRejectedText ? kTokenRejected
                                                                                          : kNoError;
    }
    if (text.rfind("{\"Error", 0) == 0) {
        CJsonDocument document;
        if (!document.Parse(text.c_str())) return kNoError;
        auto error = ChildIfFirst(*document.GetRoot(), L"Error");
        if (!error || !error->IsNamed(L"message")) return kNoError;
        bool isNull = false;
        return error->GetString(isNull) == kTokenRejectedText ? kTokenRejected : kNoError;
    }
    return kNoError;
}

bool CETradeConnect::ReadResponse(RequestKind kind) {
    OnComplete();
    TakeError();
    CopyResponseToAnsiString();
    bool read = false;
    const ErrorResult error = CheckErrorResponse();
    if (error == kTokenRejected) holder_.RenewToken();
    CJsonDocument document;
    if (error == kNoError && document.Parse(m_strResponseNarrow.c_str())) {
        CJsonItem& root = *document.GetRoot();
        const wchar_t* expected[] = {L"AccountListResponse", L"PortfolioResponse", L"TransactionListResponse",
                                     L"OptionExpireDateResponse", L"BalanceResponse"};
        read = root.hasCurrent && root.IsNamed(expected[kind]);
        if (read) {
            switch (kind) {
                case AccountList:
                    ReadAccountList(root);
                    break;
                case Balance:
                    ReadBalance(root);
                    break;
                case Portfolio:
                    ReadPortfolio(root);
                    break;
                case Transactions:
                    ReadTransactions(root);
                    break;
                case OptionExpiryDates:
                    ReadOptionExpiryDates(root);
                    break;
            }
        }
    }
    ClearResponse();
    return read;
}

void CETradeConnect::ReadAccountList(CJsonItem& root) {
    auto response = root.GetChild();
    auto accounts = response ? ChildIfFirst(*response, L"Accounts") : nullptr;
    auto list = accounts ? ChildIfFirst(*accounts, L"Account") : nullptr;
    if (!list || !list->isArray) return;
    for (; list->hasCurrent; list->Next()) {
        auto element = list->GetChild();
        if (!element) continue;
        auto account = std::make_unique<CAccountInfo>();
        account->ReadETradeAccount(*element);
        holder_.GetPendingAccounts().AddAccount(std::move(account));
    }
}

void CETradeConnect::ReadBalance(CJsonItem& root) {
    auto value = root.GetChild();
    if (!value || !CurrentAccount) return;
    auto balances = std::make_unique<CRawQuoteETradeBalances>(*value);
    CurrentAccount->cash = balances->netCash.value;
    CurrentAccount->etradeBalance = std::move(balances);
}

void CETradeConnect::ReadPortfolio(CJsonItem& root) {
    auto response = root.GetChild();
    auto portfolios = response ? ChildIfFirst(*response, L"AccountPortfolio") : nullptr;
    if (!portfolios || !CurrentAccount) return;
    for (; portfolios->hasCurrent; portfolios->Next()) {
        auto portfolio = portfolios->GetChild();
        for (; portfolio && portfolio->hasCurrent; portfolio->Next()) {
            if (!portfolio->IsNamed(L"Position")) continue;
            auto positions = portfolio->GetChild();
            for (; positions && positions->hasCurrent; positions->Next()) {
                auto element = positions->GetChild();
                if (!element) continue;
                auto position = std::make_unique<CPosition>(CurrentAccount->accountId);
                position->ReadETrade(*element);
                CurrentAccount->AddPosition(std::move(position));
            }
        }
    }
}

void CETradeConnect::ReadTransactions(CJsonItem& root) {
    auto response = root.GetChild();
    if (!response || !CurrentAccount) return;
    for (; response->hasCurrent; response->Next()) {
        if (!response->IsNamed(L"Transaction")) continue;
        auto transactions = response->GetChild();
        for (; transactions && transactions->hasCurrent; transactions->Next()) {
            auto element = transactions->GetChild();
            if (!element) continue;
            auto record = std::make_unique<CRawQuoteETradeTransaction>(CurrentAccount->accountId, *element);
            const double date = record->transactionTime;
            CurrentAccount->transactions.push_back(std::make_unique<CTransactionInfo>(
                CETradeInfo::kSourceId, CurrentAccount->accountId, std::move(record), date));
        }
    }
}

void CETradeConnect::ReadOptionExpiryDates(CJsonItem& root) {
    auto response = root.GetChild();
    auto dates = response ? ChildIfFirst(*response, L"ExpirationDate") : nullptr;
    if (!dates) return;
    std::lock_guard guard(holder_.OptionRoots().Lock());
    COptionInfoByRoot* chain = holder_.OptionRoots().FindOrAdd(OptionSymbol, true);
    for (; dates->hasCurrent; dates->Next()) {
        struct ExpiryDate {
            COptionalInt year, month, day;
            COptionalText expiryType;
        } entry;
        static const jov::brokers::MemberRule<ExpiryDate> kRules[] = {
            {L"year", jov::brokers::MemberKind::Integer, &ExpiryDate::year},
            {L"month", jov::brokers::MemberKind::Integer, &ExpiryDate::month},
            {L"day", jov::brokers::MemberKind::Integer, &ExpiryDate::day},
            {L"expiryType", jov::brokers::MemberKind::Text, &ExpiryDate::expiryType},
        };
        if (auto element = dates->GetChild()) jov::brokers::ReadMembers(entry, kRules, *element);
        if (!entry.year.present) continue;
        CString text;
        text.Format(L"%d-%d-%d", entry.year.value, entry.month.value, entry.day.value);
        auto date = std::make_unique<COptionSymbolDate>(text);
        date->expirationType = entry.expiryType.value;
        chain->InsertOrReplace(std::move(date));
    }
}

bool CETradeConnect::RefreshAccounts() {
    // Without the account list the refresh has nothing to install: the current list stays.
    if (!SendRequest(AccountList) || !lastAnswerRead_) return false;
    CAccountList& pending = holder_.GetPendingAccounts();
    for (int a = 0; a < pending.CountAccounts(); ++a) {
        CurrentAccount = pending.AccountAt(a);
        SendRequest(Balance);
        SendRequest(Portfolio);
        SendRequest(Transactions);
    }
    CurrentAccount = nullptr;
    return true;
}

CString CETradeConnect::QuotePath(const CString& encodedSymbols) {
    return L"/v1/market/quote/" + encodedSymbols + L".json?detailFlag=ALL&requireEarningsDate=true";
}

bool CETradeConnect::ReadQuotes(std::map<CString, CQuote2*>& batch) {
    OnComplete();
    if (TakeError()) {
        ReportError(kETradeLog);
        Close();
    }
    CopyResponseToAnsiString();
    const ErrorResult error = CheckErrorResponse();
    if (error == kTokenRejected) {
        holder_.RenewToken();
        return false;
    }
    if (error == kEmptyAnswer) return true;
    bool result = false;
    CJsonDocument document;
    if (document.Parse(m_strResponseNarrow.c_str())) {
        auto response = ChildIfFirst(*document.GetRoot(), L"QuoteResponse");
        for (; response && response->hasCurrent; response->Next()) {
            if (response->IsNamed(L"QuoteData")) {
                auto quotes = response->GetChild();
                for (; quotes && quotes->isArray && quotes->hasCurrent; quotes->Next()) {
                    auto element = quotes->GetChild();
                    if (!element) continue;
                    const CRawQuoteETrade quote(*element);
                    auto found = batch.find(quote.symbol.value);
                    if (found == batch.end()) {
                        CString line;
                        line.Format(L"Unmatched Symbol %ls (%ls)", quote.symbol.value.GetString(),
                                    quote.symbolDescription.value.GetString());
                        AddETradeLine(line);
                        continue;
                    }
                    if (found->second->UpdateFromETrade(quote)) result = true;
                    batch.erase(found);
                }
            } else if (response->IsNamed(L"Messages")) {
                auto messages = response->GetChild();
                auto list = messages ? ChildIfFirst(*messages, L"Message") : nullptr;
                for (; list && list->isArray && list->hasCurrent; list->Next()) {
                    struct Message {
                        COptionalText description, type;
                        COptionalInt code;
                    } message;
                    static const jov::brokers::MemberRule<Message> kRules[] = {
                        {L"description", jov::brokers::MemberKind::Text, &Message::description},
                        {L"type", jov::brokers::MemberKind::Text, &Message::type},
                        {L"code", jov::brokers::MemberKind::Integer, &Message::code},
                    };
                    if (auto element = list->GetChild()) jov::brokers::ReadMembers(message, kRules, *element);
                    const int at = message.description.value.Find(L" is an invalid symbol");
                    if (at < 0) continue;
                    auto found = batch.find(message.description.value.Left(at));
                    if (found == batch.end()) continue;
                    if (found->second->BlockAsNotFound()) result = true;
                    batch.erase(found);
                }
            }
        }
    }
    for (auto& [symbol, quote] : batch)
        if (quote->BlockAsNotFound()) result = true;
    batch.clear();
    return result;
}
