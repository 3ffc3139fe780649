// Fetching the CoinMarketCap listings and applying them to the quote set.

#include "engine/providers/coinmarketcap/coinmarketcap_listings_client.h"

#include <rapidjson/document.h>

#include "engine/core/json_item.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kCoinMarketCapSource = 2;
constexpr std::int32_t kOptionApiKey = 249;
constexpr int kKeyStateRejected = 2;
constexpr int kHttpUnauthorized = 401;
// ReadBody's answer for a body that is no listing answer at all.
constexpr int kUnreadable = -2;

CString StringOption(std::int32_t id) {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

void LogLine(const CString& text) {
    if (CStatusItem* log = GetStatusLog(kCoinMarketCapSource)) log->AddLine(text, false);
}

struct CListingStatus {
    int errorCode = 0;
    CString notice;
};

CListingStatus ReadStatus(CJsonItem& status) {
    CListingStatus result;
    bool errorCodeRead = false, noticeRead = false, isNull = false;
    for (; status.hasCurrent; status.Next()) {
        if (!errorCodeRead && status.IsNamed(L"error_code")) {
            result.errorCode = status.GetInt(isNull);
            errorCodeRead = true;
        } else if (!noticeRead && status.IsNamed(L"notice")) {
            result.notice = status.GetString(isNull);
            result.notice.Replace(L"\t", L" ");
            noticeRead = true;
        }
    }
    return result;
}

}  // namespace

bool CCurlCoinMarketCap::Open() {
    m_bCustomHeadersOnly = true;
    SetExtraHeaders(L"X-CMC_PRO_API_KEY: " + StringOption(kOptionApiKey), L"Accept: application/json", L"");
    return CjovCurlSingle::Open(L"CoinMarketCap", StringOption(jov::options::ids::kCoinMarketCapApiHost),
                                false, true);
}

bool CCurlCoinMarketCap::RequestPage(int start) {
    CString path;
    path.Format(L"v1/cryptocurrency/listings/latest?start=%d&limit=%d&convert=USD", start, kPageLimit);
    return Perform(path, L"", false);
}

int CCurlCoinMarketCap::ParseListingsResponse() {
    OnComplete();
    bool transferFailed = false;
    if (TakeError()) {
        if (IsPeerUnreachable())
            ReportError(kCoinMarketCapSource);
        else
            LogLine(m_strError);
        Close();
        m_nState = kStateIdle;
        transferFailed = true;
    }
    int result = ReadBody();
    ClearResponse();
    if (result == kUnreadable || result == kKeyRejected || transferFailed) allPagesRead_ = false;
    return result < 0 && result != kKeyRejected ? 0 : result;
}

int CCurlCoinMarketCap::ReadBody() {
    if (ResponseLength() == 0) return kUnreadable;
    rapidjson::Document document;
    document.Parse(ResponseBytes(), static_cast<size_t>(ResponseLength()));
    if (document.HasParseError() || !document.IsObject() || document.MemberCount() == 0) return kUnreadable;
    CJsonItem root(&document);
    CListingStatus status;
    if (root.IsNamed(L"status")) {
        if (std::unique_ptr<CJsonItem> block = root.GetChild()) status = ReadStatus(*block);
    }
    if (root.count == 1) {
        if (status.errorCode != kHttpUnauthorized) return kUnreadable;
        if (CGlobalOptions* options = GetGlobalOptions())
            options->SetCoinMarketCapKeyState(kKeyStateRejected);
        return kKeyRejected;
    }
    if (!status.notice.IsEmpty()) LogLine(status.notice);
    root.Next();
    std::unique_ptr<CJsonItem> data = root.GetChild();
    if (!data || !data->isArray) return kUnreadable;
    int count = 0;
    for (; data->hasCurrent; data->Next(), ++count) {
        std::unique_ptr<CJsonItem> listing = data->GetChild();
        File(std::make_unique<CRawQuoteCoinMarketCap>(listing.get()));
    }
    return count;
}

void CCurlCoinMarketCap::File(std::unique_ptr<CRawQuoteCoinMarketCap> record) {
    const CString symbol = record->symbol.value;
    std::wstring key = symbol.GetString();
    for (int suffix = 2; listings_.count(key) != 0; ++suffix) {
        CString numbered;
        numbered.Format(L"%s-%d", symbol.GetString(), suffix);
        key = numbered.GetString();
    }
    record->symbol.value = key.c_str();
    listings_.emplace(std::move(key), std::move(record));
}

void CCurlCoinMarketCap::ApplyListingsToQuotes() {
    if (!quoteSet_) {
        listings_.clear();
        return;
    }
    CSingleLock guard(&quoteSet_->GetLock(), TRUE);
    for (auto& [symbol, record] : listings_) {
        CQuote2* quote = quoteSet_->Find(record->symbol.value);
        if (!quote && quoteSet_->AddSymbol(record->symbol.value, nullptr))
            quote = quoteSet_->Find(record->symbol.value);
        if (quote) quote->UpdateFromCoinMarketCap(*record);
    }
    listings_.clear();
    // A symbol is only "not listed" when every page was read; a failed fetch blocks nothing.
    if (!allPagesRead_) return;
    const CRawQuoteCoinMarketCap empty;
    for (auto& [key, quote] : quoteSet_->GetSymbolMap()) {
        if (quote && quote->GetText(112).IsEmpty()) quote->UpdateFromCoinMarketCap(empty);
    }
}

bool CCurlCoinMarketCap::FetchAllListings() {
    allPagesRead_ = true;
    if (!Open()) {
        allPagesRead_ = false;
        return false;
    }
    for (int start = 1;;) {
        if (!RequestPage(start)) {
            allPagesRead_ = false;
            break;
        }
        const int count = ParseListingsResponse();
        if (count != kPageLimit || !allPagesRead_) break;
        start += count;
    }
    ApplyListingsToQuotes();
    return allPagesRead_;
}
