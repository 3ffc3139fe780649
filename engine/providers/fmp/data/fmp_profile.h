#pragma once
// One company profile of FMP, from an element of the profile answer or from a row of the bulk
// profile file: both give the same fields (the bulk file names some columns differently, among
// them "exchangeFullName" for the full exchange name and "exchange" for its short code).

#include <array>
#include <memory>

#include "engine/fundamentals/eodhd_answer_fields.h"

class CCsvCacheFile;
class CCsvTable;

class CFMPData_Profile : public CEODHDEntry {
  public:
    // clang-format off
    enum Field : size_t {
        kSymbol, kPrice, kBeta, kVolAvg, kMktCap, kLastDiv, kRange, kChanges, kCompanyName, kCurrency, kCik, kIsin,
        kCusip, kExchange, kExchangeShortName, kIndustry, kWebsite, kDescription, kCeo, kSector, kCountry,
        kFullTimeEmployees, kPhone, kAddress, kCity, kState, kZip, kDcfDiff, kDcf, kImage, kIpoDate, kDefaultImage,
        kIsEtf, kIsActivelyTrading, kIsFund, kIsAdr, kFieldCount
    };
    // clang-format on

    // The JSON element; the four flags are true only for a JSON true.
    explicit CFMPData_Profile(std::unique_ptr<CJsonItem> item);
    // One data row of the bulk file: texts as they stand, numbers by their leading number,
    // flags true only for "true" in any case; a column the header lacks reads as an empty cell.
    // Every field with a column is marked present; dcfDiff and dcf have none.
    CFMPData_Profile(CCsvCacheFile& file, int row, const struct CFMPProfileCsvColumns& columns);

    bool Flag(Field field) const { return At(field).integer != 0; }
};

// The bulk file's column of each profile field (-1 where the header lacks its name).
struct CFMPProfileCsvColumns {
    std::array<int, CFMPData_Profile::kFieldCount> position{};
    static CFMPProfileCsvColumns FromHeader(const CCsvTable& table);
};
