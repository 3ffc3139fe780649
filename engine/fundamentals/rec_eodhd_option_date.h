#pragma once
// A symbol's option expiries in OptionDate: one row per (underlying, expiry day) with the
// totals of the expiry's chain, filled from the expiry's summary and read back by date for the
// option-date formulas.

#include <cstdint>
#include <memory>

#include "engine/fundamentals/rec_eodhd_layout.h"

class CEODHDData_Option;
class COptionSymbolDate;
class CVDBTableBase;
struct COptionContractFigures;

// What an EODHD contract adds to its expiry's statistics: a put when its "type" is exactly "PUT".
COptionContractFigures EODHDOptionFigures(const CEODHDData_Option& contract);

class CVDBRecEODHDOptionDate : public CVDBRecEODHDLayout {
  public:
    enum Column : std::int32_t { kExpiryDay = 1, kImpliedVolatility = 2, kContractCount = 3 };

    CVDBRecEODHDOptionDate() : CVDBRecEODHDLayout(eodhd_layouts::kOptionDate, StoredChange::kUpdateRow) {}

    // Fills the current row (a new one keyed by the summary's expiry day, with newRow) from the
    // summary's count and statistics; true when the row was written. The implied volatility is
    // not part of the summary: the provider's store sets it before the fill.
    bool UpdateFromOptionDate(const COptionSymbolDate& date, bool newRow);
};

// The record selected on the symbol's expiries, oldest first, standing on the earliest; null
// (found false) when the symbol has none.
std::unique_ptr<CVDBRecEODHDOptionDate> FindEODHDOptionDateRecord(CVDBTableBase* table, const CString& symbol,
                                                                  bool& found);
// The same selection, for the historical answers to position by date.
std::unique_ptr<CVDBRecEODHDOptionDate> LoadEODHDOptionDateList(CVDBTableBase* table, const CString& symbol,
                                                                bool& found);
// The record standing on the symbol's row of that expiry; without one, a new row of the symbol
// and expiry for the caller to fill (found false). The record holds no lock on return.
std::unique_ptr<CVDBRecEODHDOptionDate> LoadEODHDOptionDateRecord(CVDBTableBase* table, const CString& symbol,
                                                                  std::int32_t expiryDay, bool& found);
