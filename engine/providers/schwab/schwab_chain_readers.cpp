// The Schwab market-data answers of the price history's follow-up: the quotes answer (one
// record per symbol, by asset type), the option expirations and the option chains, read into
// the holder's option chains under their lock.

#include <cmath>
#include <memory>

#include "engine/brokers/option_chains.h"
#include "engine/core/date_helpers.h"
#include "engine/net/url_encode.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/providers/schwab/schwab_request.h"

namespace {

// A quote object read by the reader of its asset type; null for a type without one.
std::shared_ptr<CRawQuoteSchwabBase> ReadQuoteOfType(const CString& assetType, CJsonItem& item) {
    constexpr auto source = SchwabQuoteSource::Quote;
    if (assetType == L"EQUITY" || assetType == L"MUTUAL_FUND" || assetType == L"INDEX")
        return std::make_shared<CRawQuoteSchwabEquity>(item, source);
    if (assetType == L"OPTION") return std::make_shared<CRawQuoteSchwabOption>(item, source);
    if (assetType == L"FOREX") return std::make_shared<CRawQuoteSchwabForex>(item, source);
    if (assetType == L"FUTURE") return std::make_shared<CRawQuoteSchwabFuture>(item, source);
    if (assetType == L"FUTURE_OPTION") return std::make_shared<CRawQuoteSchwabFutureOption>(item, source);
    return nullptr;
}

CString TextOnce(CJsonItem& item, bool& seen) {
    bool isNull = false;
    seen = true;
    return WithoutTabs(item.GetString(isNull));
}

// The date text of an expiry key or date ("2024-01-19:5" or "2024-01-19T...") and its day.
std::int32_t DayOfDateText(const CString& text) {
    return static_cast<std::int32_t>(std::trunc(ParseDateText(text.Left(10), CString())));
}

COptionSymbolDate& DateOfDay(COptionInfoByRoot& chain, const CString& dateText) {
    const std::int32_t day = DayOfDateText(dateText);
    if (COptionSymbolDate* found = chain.FindDay(day)) return *found;
    chain.InsertOrReplace(std::make_unique<COptionSymbolDate>(dateText.Left(10)));
    return *chain.FindDay(day);
}

}  // namespace

bool CSchwabSimpleRequest::ReadQuotesAnswer(CJsonItem& item, std::int32_t kind) {
    CSchwabInfo* holder = GetSchwabHolder();
    CString assetType;  // stays in force for later members without one
    for (; item.hasCurrent; item.Next()) {
        for (auto walk = item.GetChild(); walk && walk->hasCurrent; walk->Next()) {
            if (!walk->IsNamed(L"assetMainType")) continue;
            bool isNull = false;
            assetType = walk->GetString(isNull);
            break;
        }
        // The answer is keyed by symbol and may hold more symbols than were asked: the quote of
        // the request's symbol is its own member.
        if ((kind == kSchwabQuote || kind == kSchwabUnderlyingQuote) && !item.IsNamed(L"errors") &&
            item.GetName() != symbol)
            continue;
        auto object = item.GetChild();
        std::shared_ptr<CRawQuoteSchwabBase> record = object ? ReadQuoteOfType(assetType, *object) : nullptr;
        if (!record) {
            // A quote answer names unknown symbols in its "errors"; a refused request's error
            // answer has "errors" too, but says nothing of the symbol, whose bars stand.
            if (item.IsNamed(L"errors") && barSet && m_nResponseCode < 400) barSet->InvalidSymbol = true;
            continue;
        }
        if (kind == kSchwabUnderlyingQuote && holder) {
            std::lock_guard guard(holder->OptionRoots().Lock());
            holder->OptionRoots().FindOrAdd(symbol, true)->schwabUnderlying = record;
        } else if (kind == kSchwabQuote) {
            quoteRecord = record;
        }
    }
    return true;
}

bool CSchwabSimpleRequest::ReadExpirationChainAnswer(CJsonItem& item) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder || !item.hasCurrent || !item.IsNamed(L"expirationList")) return true;
    const rapidjson::Value* list = item.Current();
    if (!list || list->IsNull()) return true;
    std::lock_guard guard(holder->OptionRoots().Lock());
    COptionInfoByRoot& chain = *holder->OptionRoots().FindOrAdd(symbol, true);
    for (auto elements = item.GetChild(); elements && elements->hasCurrent; elements->Next()) {
        CString dateText, typeText;
        bool dateSeen = false, typeSeen = false;
        for (auto member = elements->GetChild(); member && member->hasCurrent; member->Next()) {
            if (member->IsNamed(L"expirationDate") && !dateSeen)
                dateText = TextOnce(*member, dateSeen);
            else if (member->IsNamed(L"expirationType") && !typeSeen)
                typeText = TextOnce(*member, typeSeen);
        }
        auto date = std::make_unique<COptionSymbolDate>(dateText);
        date->expirationType = typeText;
        chain.InsertOrReplace(std::move(date));
    }
    return true;
}

bool CSchwabSimpleRequest::ReadOptionChainAnswer(CJsonItem& item) {
    if (!item.hasCurrent) return true;
    CSchwabInfo* holder = GetSchwabHolder();
    bool result = true;
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"callExpDateMap") || item.IsNamed(L"putExpDateMap")) {
            if (!holder) continue;
            std::lock_guard guard(holder->OptionRoots().Lock());
            COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(symbol, false);
            if (!chain) continue;
            for (auto expiries = item.GetChild(); expiries && expiries->hasCurrent; expiries->Next()) {
                COptionSymbolDate& date = DateOfDay(*chain, expiries->GetName());
                auto add = [&](CJsonItem& contract) {
                    date.schwabContracts.push_back(
                        std::make_shared<CRawQuoteSchwabOption>(contract, SchwabQuoteSource::Chain));
                };
                for (auto strikes = expiries->GetChild(); strikes && strikes->hasCurrent; strikes->Next()) {
                    // Schwab's documentation gives each strike one contract object; its answers
                    // give a list of them. Both are read.
                    const rapidjson::Value* value = strikes->Current();
                    if (value && value->IsObject()) {
                        if (auto contract = strikes->GetChild()) add(*contract);
                        continue;
                    }
                    for (auto contracts = strikes->GetChild(); contracts && contracts->hasCurrent;
                         contracts->Next())
                        if (auto contract = contracts->GetChild()) add(*contract);
                }
                date.ComputeStatisticsOver(date.schwabContracts, [](const CRawQuoteSchwabOption& contract) {
                    return COptionContractFigures{contract.contractType.value == L"PUT",
                                                  contract.totalVolume.value, contract.openInterest.value,
                                                  contract.strikePrice.value};
                });
            }
        } else if (item.IsNamed(L"fault")) {
            for (auto fault = item.GetChild(); fault && fault->hasCurrent; fault->Next()) {
                if (!fault->IsNamed(L"detail")) continue;
                for (auto detail = fault->GetChild(); detail && detail->hasCurrent; detail->Next()) {
                    bool isNull = false;
                    if (detail->IsNamed(L"errorcode") &&
                        detail->GetString(isNull) == L"protocol.http.TooBigBody")
                        result = false;
                }
            }
        }
    }
    return result;
}

CString CSchwabSimpleRequest::BuildChainHalfPath(std::int32_t kind) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder) return {};
    CString from, to;
    {
        std::lock_guard guard(holder->OptionRoots().Lock());
        const COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(symbol, false);
        const int count = chain ? chain->CountDates() : 0;
        if (count == 0) return {};
        const int half = (count + 1) / 2;
        const bool firstHalf = kind == kSchwabCallsFirstHalf || kind == kSchwabPutsFirstHalf;
        if (!firstHalf && half >= count) return {};
        from = firstHalf ? FormatIsoDay(static_cast<std::int32_t>(std::floor(GetLocalNow())))
                         : chain->DateAt(half)->expiryText.Left(10);
        to = (firstHalf ? chain->DateAt(half - 1) : chain->DateAt(count - 1))->expiryText.Left(10);
    }
    const bool puts = kind == kSchwabPutsFirstHalf || kind == kSchwabPutsSecondHalf;
    CString path;
    path.Format(L"/marketdata/v1/chains?symbol=%ls&fromDate=%ls&toDate=%ls&contractType=%ls",
                UrlEncodePathSegment(symbol).GetString(), from.GetString(), to.GetString(),
                puts ? L"PUT" : L"CALL");
    return path;
}
