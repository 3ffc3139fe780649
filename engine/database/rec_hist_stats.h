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

class CEODHDData_Fundamentals;
class CFMPData_Profile;
class CFMPDData_PriceTargetSummary;
class CFMPDData_KeyMetricsTTM;
class CFMPDData_RatiosTTM;

class CVDBRecHistStats : public CVDBRecSymbolProfile {
  public:
    CVDBRecHistStats();

    // The fillers: each writes the columns its item maps (a mapped value the item lacks becomes
    // 0 or empty), then stores the row when anything changed. They are defined beside the
    // provider items they read (engine/fundamentals, engine/providers/fmp/data).
    // Sections the EODHD document lacks leave their columns alone.
    void FillFromEODHDFundamentals(const CEODHDData_Fundamentals& fundamentals);
    // Beta, market capitalisation and employees only.
    void FillFromFMPProfile(const CFMPData_Profile& profile);
    void FillFromFMPPriceTargets(const CFMPDData_PriceTargetSummary& item);
    void FillFromFMPKeyMetricsTTM(const CFMPDData_KeyMetricsTTM& item);
    void FillFromFMPRatiosTTM(const CFMPDData_RatiosTTM& item);

  private:
    // Column 2, the EODHD update date, is a double column holding whole day numbers.
    static constexpr std::int32_t kUpdateDateColumn = 2;

    std::array<CVDBFieldValNewCString, 2> texts_;
    std::array<CVDBFieldValNewDouble, 189> doubles_;
    std::array<CVDBFieldValNewLong, 18> longs_;
};

// The symbol's statistics row (see LoadSymbolProfileRecord); the record holds the table lock
// until it is deleted or unlocked.
std::unique_ptr<CVDBRecHistStats> LoadHistStatsRecord(CVDBTableBase* table, const CString& symbol,
                                                      bool& found, bool create);
