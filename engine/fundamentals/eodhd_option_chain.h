#pragma once
// One symbol's option chain as EODHD answers it: the chain, its expiry entries and their call and
// put contracts, each list in document order ("data", "CALL" and "PUT" may be arrays or objects).

#include <memory>

#include "engine/fundamentals/eodhd_answer_fields.h"

// One contract. inTheMoney "TRUE" / "FALSE" read as "Yes" / "No"; the two times are serial
// date-times made from "lastTradeDateTime" and "updatedAt" (0 for a text without a time).
class CEODHDData_Option : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_Option(std::unique_ptr<CJsonItem> item);
    double lastTradeTime = 0.0;
    double updateTime = 0.0;
};

class CEODHDData_OptionsDate : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_OptionsDate(std::unique_ptr<CJsonItem> item);
    CEODHDList<CEODHDData_Option> calls;
    CEODHDList<CEODHDData_Option> puts;
};

class CEODHDData_Options : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    // Walks the root's members to their end; the item stays the caller's.
    explicit CEODHDData_Options(CJsonItem* root);
    CEODHDList<CEODHDData_OptionsDate> data;
};
