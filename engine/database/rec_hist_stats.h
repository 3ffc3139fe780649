#pragma once
// CVDBRecHistStats: one row of HistStats in memory, the statistics snapshot of one symbol of an
// EODHD or FMP database (highlights, valuation, share statistics, technicals, analyst figures,
// fund and bond data, FMP price targets, key metrics and ratios over the trailing twelve
// months). The provider updaters fill it; the historical answers and the provider windows read
// it by catalogue field id.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/database/rec_symbol_profile.h"

class CVDBRecHistStats : public CVDBRecSymbolProfile {
  public:
    CVDBRecHistStats();

  private:
    // Column 2, the EODHD update date, is a double column holding whole day numbers.
    static constexpr std::int32_t kUpdateDateColumn = 2;

    std::array<CVDBFieldValNewCString, 2> texts_;
    std::array<CVDBFieldValNewDouble, 189> doubles_;
    std::array<CVDBFieldValNewLong, 18> longs_;
};

// The symbol's statistics row (see LoadSymbolProfileRecord); the record holds the table lock
// until it is deleted or unlocked.
std::unique_ptr<CVDBRecHistStats> LoadHistStatsRecord(CVDBTableBase* table, const CString& symbol, bool& found,
                                                      bool create);
