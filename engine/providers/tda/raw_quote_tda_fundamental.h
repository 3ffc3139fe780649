#pragma once
// CRawQuoteTDAFundamental: one instrument of TD Ameritrade's instruments answer (projection
// "fundamental"): its texts and the numbers and dates of its nested "fundamental" object.

#include <array>

#include "engine/providers/tda/raw_quote_tda_equity.h"

class CRawQuoteTDAFundamental {
  public:
    // The nested "fundamental" keys in the order the reader tests them; the two date keys hold
    // texts.
    static constexpr int kFundamentalCount = 45;
    static const std::array<const wchar_t*, kFundamentalCount>& FundamentalKeys();
    static bool IsDateKey(int index);

    // Reads one instrument object: its texts and its "fundamental" object.
    void ReadInstrument(CJsonItem& item);
    // Reads the nested "fundamental" object; the symbol is upper-cased after it.
    void ReadFundamental(CJsonItem& item);
    // The member of the nested key, or null for a key the record does not hold.
    const CTDANumber* Number(const wchar_t* key) const;
    const CRawQuoteCString* DateText(const wchar_t* key) const;

    CRawQuoteCString cusip, symbol, description, exchange, assetType;
    std::array<CTDANumber, kFundamentalCount> numbers{};
    CRawQuoteCString dividendDate, dividendPayDate;
    bool notFound = false;
};
