#include "engine/providers/tda/raw_quote_tda_fundamental.h"

#include "engine/core/json_item.h"

namespace {

constexpr int kDividendDate = 4;
constexpr int kDividendPayDate = 40;

int IndexOf(const wchar_t* key) {
    const auto& keys = CRawQuoteTDAFundamental::FundamentalKeys();
    for (int i = 0; i < CRawQuoteTDAFundamental::kFundamentalCount; ++i)
        if (CString(keys[static_cast<size_t>(i)]) == key) return i;
    return -1;
}

}  // namespace

const std::array<const wchar_t*, CRawQuoteTDAFundamental::kFundamentalCount>&
CRawQuoteTDAFundamental::FundamentalKeys() {
    static const std::array<const wchar_t*, kFundamentalCount> keys = {L"high52",
                                                                       L"low52",
                                                                       L"dividendAmount",
                                                                       L"dividendYield",
                                                                       L"dividendDate",
                                                                       L"peRatio",
                                                                       L"pegRatio",
                                                                       L"pbRatio",
                                                                       L"prRatio",
                                                                       L"pcfRatio",
                                                                       L"grossMarginTTM",
                                                                       L"grossMarginMRQ",
                                                                       L"netProfitMarginTTM",
                                                                       L"netProfitMarginMRQ",
                                                                       L"operatingMarginTTM",
                                                                       L"operatingMarginMRQ",
                                                                       L"returnOnEquity",
                                                                       L"returnOnAssets",
                                                                       L"returnOnInvestment",
                                                                       L"quickRatio",
                                                                       L"currentRatio",
                                                                       L"interestCoverage",
                                                                       L"totalDebtToCapital",
                                                                       L"ltDebtToEquity",
                                                                       L"totalDebtToEquity",
                                                                       L"epsTTM",
                                                                       L"epsChangePercentTTM",
                                                                       L"epsChangeYear",
                                                                       L"epsChange",
                                                                       L"revChangeYear",
                                                                       L"revChangeTTM",
                                                                       L"revChangeIn",
                                                                       L"sharesOutstanding",
                                                                       L"marketCapFloat",
                                                                       L"marketCap",
                                                                       L"bookValuePerShare",
                                                                       L"shortIntToFloat",
                                                                       L"shortIntDayToCover",
                                                                       L"divGrowthRate3Year",
                                                                       L"dividendPayAmount",
                                                                       L"dividendPayDate",
                                                                       L"beta",
                                                                       L"vol1DayAvg",
                                                                       L"vol10DayAvg",
                                                                       L"vol3MonthAvg"};
    return keys;
}

bool CRawQuoteTDAFundamental::IsDateKey(int index) {
    return index == kDividendDate || index == kDividendPayDate;
}

void CRawQuoteTDAFundamental::ReadInstrument(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"cusip")) {
            cusip.ReadFirst(item);
        } else if (item.IsNamed(L"symbol")) {
            symbol.ReadFirst(item);
        } else if (item.IsNamed(L"description")) {
            description.ReadFirst(item);
        } else if (item.IsNamed(L"exchange")) {
            exchange.ReadFirst(item);
        } else if (item.IsNamed(L"assetType")) {
            assetType.ReadFirst(item);
        } else if (item.IsNamed(L"fundamental")) {
            if (std::unique_ptr<CJsonItem> nested = item.GetChild()) ReadFundamental(*nested);
        }
    }
    symbol.text.MakeUpper();
}

void CRawQuoteTDAFundamental::ReadFundamental(CJsonItem& item) {
    const auto& keys = FundamentalKeys();
    for (; item.hasCurrent; item.Next()) {
        for (int i = 0; i < kFundamentalCount; ++i) {
            if (!item.IsNamed(keys[static_cast<size_t>(i)])) continue;
            if (i == kDividendDate) {
                dividendDate.ReadFirst(item);
            } else if (i == kDividendPayDate) {
                dividendPayDate.ReadFirst(item);
            } else if (CTDANumber& number = numbers[static_cast<size_t>(i)]; !number.present) {
                bool isNull = false;
                number.value = item.GetDouble(isNull);
                number.present = true;
                number.isNull = isNull;
            }
            break;
        }
    }
    symbol.text.MakeUpper();
    // Only a description read before the nested object counts.
    if (description.present && description.text == L"Symbol not found") notFound = true;
}

const CTDANumber* CRawQuoteTDAFundamental::Number(const wchar_t* key) const {
    const int index = IndexOf(key);
    return index < 0 || IsDateKey(index) ? nullptr : &numbers[static_cast<size_t>(index)];
}

const CRawQuoteCString* CRawQuoteTDAFundamental::DateText(const wchar_t* key) const {
    const int index = IndexOf(key);
    if (index == kDividendDate) return &dividendDate;
    if (index == kDividendPayDate) return &dividendPayDate;
    return nullptr;
}
