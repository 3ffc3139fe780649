#pragma once
// One row of Tiingo's distributions answer (CRawQuoteTiingoDividend) and of its splits answer
// (CRawQuoteTiingoSplit), read by column index from the answer loaded as a CSV table. Dates keep
// their texts and get day numbers (0 for an empty or unreadable date).

#include <cstdint>

#include "engine/model/bars/corporate_action_items.h"
#include "platform/win/cstring.h"

class CCsvCacheFile;

class CRawQuoteTiingoDividend {
  public:
    static constexpr const char* kHeader =
        "permaTicker,ticker,exDate,paymentDate,recordDate,declarationDate,distribution,distributionFrequency";

    CRawQuoteTiingoDividend(CCsvCacheFile& table, int row);
    // The item the historic store merges.
    CDividendItem ToDividendItem() const;

    CString permaTicker;
    CString ticker;
    CString exDate;
    CString paymentDate;
    CString recordDate;
    CString declarationDate;
    CString distributionFrequency;
    double distribution = 0.0;
    std::int32_t exDay = 0;
    std::int32_t paymentDay = 0;
    std::int32_t recordDay = 0;
    std::int32_t declarationDay = 0;
};

class CRawQuoteTiingoSplit {
  public:
    static constexpr const char* kHeader = "permaTicker,ticker,exDate,splitFrom,splitTo,splitFactor";

    CRawQuoteTiingoSplit(CCsvCacheFile& table, int row);
    CSplitItem ToSplitItem() const;

    CString permaTicker;
    CString ticker;
    CString exDate;
    CString splitFrom;
    CString splitTo;
    double splitFactor = 0.0;
    std::int32_t exDay = 0;
};

namespace jov::tiingo {
// The whole day number of a date text ("2024-03-28"); 0 when empty or no date.
std::int32_t DayOfDateText(const CString& text);
}  // namespace jov::tiingo
