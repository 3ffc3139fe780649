#pragma once
// CVDBRecSummary: one row of Summary in memory, the descriptive profile of one symbol of an
// EODHD or FMP database (names, codes, classification, address, identifiers, fund and bond
// descriptors). Column 28 holds the chief executive and column 33 the postcode, whatever
// their names say; the answers follow the contents.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/database/rec_symbol_profile.h"

class CEODHDData_Fundamentals;
class CFMPData_Profile;

class CVDBRecSummary : public CVDBRecSymbolProfile {
  public:
    CVDBRecSummary();

    // The fillers write the columns their item maps and store the row when anything changed;
    // they are defined beside the provider items they read. The caller holds the table lock.
    void FillFromEODHDFundamentals(const CEODHDData_Fundamentals& fundamentals);
    void FillFromFMPProfile(const CFMPData_Profile& profile);

  private:
    std::array<CVDBFieldValNewCString, 52> texts_;
    std::array<CVDBFieldValNewLong, 8> longs_;
    std::array<CVDBFieldValNewBool, 1> bools_;
};

// The symbol's summary row (see LoadSymbolProfileRecord); the table lock is released before
// the record is returned.
std::unique_ptr<CVDBRecSummary> LoadSummaryRecord(CVDBTableBase* table, const CString& symbol, bool& found,
                                                  bool create);
