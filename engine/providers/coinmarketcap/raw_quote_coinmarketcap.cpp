// Reading one CoinMarketCap listing object.

#include "engine/providers/coinmarketcap/raw_quote_coinmarketcap.h"

#include <cwctype>

#include "engine/core/json_item.h"

namespace {

// An object with fewer members is no listing.
constexpr std::uint32_t kMinimumListingMembers = 6;

void ReadNumber(CJsonItem& item, CCoinMarketCapNumber& number) {
    if (number.present) return;
    number.unreadable = !item.ReadNumber(number.value, number.isNull);
    number.present = true;
}

void ReadWholeNumber(CJsonItem& item, CCoinMarketCapNumber& number) {
    if (number.present) return;
    number.value = item.GetInt(number.isNull);
    number.present = true;
}

void ReadText(CJsonItem& item, CCoinMarketCapText& text) {
    if (text.present) return;
    text.value = item.GetString(text.isNull);
    text.value.Replace(L"\t", L" ");
    text.present = true;
}

struct CNumberKey {
    const wchar_t* name;
    CCoinMarketCapNumber CCoinMarketCapCurrencyBlock::*member;
};

// The keys of a currency block; `usdOnly` marks the ones read for USD alone.
struct CBlockKey {
    CNumberKey key;
    bool usdOnly;
};

constexpr CBlockKey kBlockKeys[] = {
    {{L"price", &CCoinMarketCapCurrencyBlock::price}, false},
    {{L"volume_24h", &CCoinMarketCapCurrencyBlock::volume24h}, false},
    {{L"market_cap", &CCoinMarketCapCurrencyBlock::marketCap}, false},
    {{L"percent_change_1h", &CCoinMarketCapCurrencyBlock::percentChange1h}, false},
    {{L"percent_change_24h", &CCoinMarketCapCurrencyBlock::percentChange24h}, false},
    {{L"percent_change_7d", &CCoinMarketCapCurrencyBlock::percentChange7d}, false},
    {{L"percent_change_30d", &CCoinMarketCapCurrencyBlock::percentChange30d}, false},
    {{L"percent_change_60d", &CCoinMarketCapCurrencyBlock::percentChange60d}, false},
    {{L"percent_change_90d", &CCoinMarketCapCurrencyBlock::percentChange90d}, false},
    {{L"market_cap_dominance", &CCoinMarketCapCurrencyBlock::marketCapDominance}, true},
    {{L"fully_diluted_market_cap", &CCoinMarketCapCurrencyBlock::fullyDilutedMarketCap}, true},
    {{L"volume_change_24h", &CCoinMarketCapCurrencyBlock::volumeChange24h}, true},
    {{L"tvl", &CCoinMarketCapCurrencyBlock::tvl}, true},
};

void ReadCurrencyBlock(CJsonItem& block, CCoinMarketCapCurrencyBlock& target, bool isUsd) {
    for (; block.hasCurrent; block.Next()) {
        if (block.IsNamed(L"last_updated")) {
            ReadText(block, target.lastUpdated);
            continue;
        }
        for (const CBlockKey& key : kBlockKeys) {
            if ((isUsd || !key.usdOnly) && block.IsNamed(key.key.name)) {
                ReadNumber(block, target.*(key.key.member));
                break;
            }
        }
    }
}

}  // namespace

CRawQuoteCoinMarketCap::CRawQuoteCoinMarketCap(CJsonItem* item) {
    if (!item || item->count < kMinimumListingMembers) return;
    noData = false;
    struct CTopNumber {
        const wchar_t* name;
        CCoinMarketCapNumber CRawQuoteCoinMarketCap::*member;
        bool whole;
    };
    static const CTopNumber numbers[] = {
        {L"id", &CRawQuoteCoinMarketCap::id, true},
        {L"circulating_supply", &CRawQuoteCoinMarketCap::circulatingSupply, false},
        {L"total_supply", &CRawQuoteCoinMarketCap::totalSupply, false},
        {L"max_supply", &CRawQuoteCoinMarketCap::maxSupply, false},
        {L"num_market_pairs", &CRawQuoteCoinMarketCap::numMarketPairs, true},
        {L"cmc_rank", &CRawQuoteCoinMarketCap::cmcRank, false},
        {L"self_reported_circulating_supply", &CRawQuoteCoinMarketCap::selfReportedCirculatingSupply, false},
        {L"self_reported_market_cap", &CRawQuoteCoinMarketCap::selfReportedMarketCap, false},
        {L"tvl_ratio", &CRawQuoteCoinMarketCap::tvlRatio, false},
    };
    struct CTopText {
        const wchar_t* name;
        CCoinMarketCapText CRawQuoteCoinMarketCap::*member;
    };
    static const CTopText texts[] = {
        {L"name", &CRawQuoteCoinMarketCap::name},
        {L"symbol", &CRawQuoteCoinMarketCap::symbol},
        {L"slug", &CRawQuoteCoinMarketCap::slug},
        {L"date_added", &CRawQuoteCoinMarketCap::dateAdded},
        {L"last_updated", &CRawQuoteCoinMarketCap::lastUpdated},
    };
    for (; item->hasCurrent; item->Next()) {
        if (item->IsNamed(L"quote")) {
            if (std::unique_ptr<CJsonItem> quote = item->GetChild()) ReadQuoteBlocks(*quote);
            continue;
        }
        bool matched = false;
        for (const CTopNumber& key : numbers) {
            if (item->IsNamed(key.name)) {
                key.whole ? ReadWholeNumber(*item, this->*(key.member))
                          : ReadNumber(*item, this->*(key.member));
                matched = true;
                break;
            }
        }
        if (matched) continue;
        for (const CTopText& key : texts) {
            if (item->IsNamed(key.name)) {
                ReadText(*item, this->*(key.member));
                break;
            }
        }
    }
    NormaliseSymbol();
}

void CRawQuoteCoinMarketCap::ReadQuoteBlocks(CJsonItem& quote) {
    for (; quote.hasCurrent; quote.Next()) {
        const bool isUsd = quote.IsNamed(L"USD");
        if (!isUsd && !quote.IsNamed(L"BTC")) continue;
        if (std::unique_ptr<CJsonItem> block = quote.GetChild())
            ReadCurrencyBlock(*block, isUsd ? usd : btc, isUsd);
    }
}

void CRawQuoteCoinMarketCap::NormaliseSymbol() {
    const CString normalised = NormaliseCoinMarketCapSymbol(symbol.value);
    if (normalised != symbol.value) {
        symbol.value = normalised;
        symbol.present = true;
    }
}

CString NormaliseCoinMarketCapSymbol(const CString& symbol) {
    CString result;
    for (int i = 0; i < symbol.GetLength(); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(symbol[i])));
        // Worksheets cannot easily type these two; their look-alikes stand in for them.
        if (c == L'\u2B50')
            result += L'*';
        else if (c == L'\u03A4')
            result += L'T';
        else
            result += c;
    }
    return result;
}
