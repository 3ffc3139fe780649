#pragma once
// The small EODHD items outside the fundamentals answer: a ticker of an exchange's symbol list,
// the account answer, an exchange of the exchanges list, a symbol's dividend, a dividend of the
// bulk answer, and the side lists one historical retrieval brings along with its bars.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/fundamentals/eodhd_user_info.h"
#include "engine/net/data_request_kind.h"

// Its Name comes with HTML entities decoded.
JOV_EODHD_ENTRY(CEODHDData_ExchangeSymbol)
JOV_EODHD_ENTRY(CEODHDData_ExchangeInfo)

// A dividend with the day numbers of its four dates (0 for a date that is null, missing or
// unreadable).
class CEODHDDatedDividend : public CEODHDEntry {
  public:
    std::int32_t dateDay = 0;
    std::int32_t declarationDateDay = 0;
    std::int32_t recordDateDay = 0;
    std::int32_t paymentDateDay = 0;

  protected:
    CEODHDDatedDividend(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys);
};

// One dividend of the per-symbol dividends answer.
class CEODHDData_Dividends : public CEODHDDatedDividend {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_Dividends(std::unique_ptr<CJsonItem> item)
        : CEODHDDatedDividend(std::move(item), kKeys) {}
};

// One dividend of the bulk answer of an exchange's day. Its adjusted amount ("dividend") is
// read as "value", the name the per-symbol answer gives it, so both fill a row alike.
class CEODHDData_BulkDividend : public CEODHDDatedDividend {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_BulkDividend(std::unique_ptr<CJsonItem> item)
        : CEODHDDatedDividend(std::move(item), kKeys) {}
    // "code" and "exchange" joined by a point; empty when either is.
    CString SymbolKey() const;
};

// A split of the splits file: its date, its ratio as sent ("2/1") and the ratio's parts.
struct CEODHDData_Splits {
    CString dateText;
    CString ratio;
    double factor = 0.0;
    double numerator = 0.0;
    double denominator = 0.0;
    std::int32_t date = 0;
};

struct CEODHDData_ShortInterest {
    CString dateText;
    double shortInterest = 0.0;
    double volume = 0.0;
    std::int32_t date = 0;
};

struct CEODHDData_MarketCap {
    CString dateText;
    bool dateSeen = false;
    double value = 0.0;
    bool valueSeen = false;
    bool valueIsNull = false;
    std::int32_t date = 0;
};

// The four side lists of one EODHD historical retrieval; they own their items.
struct CEODHDHistoricExtras {
    CEODHDList<CEODHDData_Dividends> dividends;
    CEODHDList<CEODHDData_Splits> splits;
    CEODHDList<CEODHDData_ShortInterest> shortInterest;
    CEODHDList<CEODHDData_MarketCap> marketCap;
};
