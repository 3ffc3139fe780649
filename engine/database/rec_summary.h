#pragma once
// CVDBRecSummary: one row of Summary in memory, the descriptive profile of one symbol of an
// EODHD or FMP database (names, codes, classification, address, identifiers, fund and bond
// descriptors). Column 28 holds the chief executive and column 33 the postcode, whatever
// their names say; the answers follow the contents.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/database/rec_symbol_profile.h"

class CVDBRecSummary : public CVDBRecSymbolProfile {
  public:
    CVDBRecSummary();

  private:
    std::array<CVDBFieldValNewCString, 52> texts_;
    std::array<CVDBFieldValNewLong, 8> longs_;
    std::array<CVDBFieldValNewBool, 1> bools_;
};

// The symbol's summary row (see LoadSymbolProfileRecord); the table lock is released before
// the record is returned.
std::unique_ptr<CVDBRecSummary> LoadSummaryRecord(CVDBTableBase* table, const CString& symbol, bool& found,
                                                  bool create);
