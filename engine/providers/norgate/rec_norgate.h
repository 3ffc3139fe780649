#pragma once
// CVDBRecNorgate: one row of a Norgate symbol table in memory (27 columns, the symbol as key).
// It takes an asset's values from the bridge column by column, writing only what changed, and
// answers the Norgate company fields of historical requests from the row (or through the bridge
// for Norgate's fundamentals and the long description).

#include <array>
#include <cstdint>

#include "engine/database/rec_symbol_profile.h"
#include "engine/providers/norgate/norgate_bridge_records.h"

class CVDBTableNorgate;

class CVDBRecNorgate : public CVDBRecSymbolProfile {
  public:
    explicit CVDBRecNorgate(CVDBTableNorgate* table);

    // Takes the asset's values under the update rules; stores the row when any column changed.
    // True when the row was written. The caller holds the table lock.
    bool UpdateFromAssetInfo(const CNorgateAssetInfo& info);
    // Answers a Norgate field id; parameter is the request's text parameter (Norgate's field name
    // for jovhNorgate). True when the answer changed.
    bool AnswerField(std::int32_t fieldId, const CString& parameter, CFieldAnswer& answer);

    std::int32_t AssetId() const { return static_cast<std::int32_t>(GetNumber(kAssetId)); }
    CString Name() const { return GetText(kName); }
    CString Exchange() const { return GetText(kExchange); }
    std::int32_t FirstDate() const { return static_cast<std::int32_t>(GetNumber(kFirstDate)); }
    std::int32_t LastDate() const { return static_cast<std::int32_t>(GetNumber(kLastDate)); }
    std::int32_t StatusCode() const { return static_cast<std::int32_t>(GetNumber(kStatusCode)); }
    std::int32_t Kind() const;
    bool IsNewRow() const { return newRow_; }

    // Read from the table or made for a new row (used by the table's find).
    void MarkNewRow(const CString& symbol);
    void MarkLoadedRow(std::int64_t rowId) {
        newRow_ = false;
        rowId_ = rowId;
    }
    std::int64_t RowId() const { return rowId_; }

    static constexpr std::int32_t kAssetId = 1, kAssetTypeId = 2, kAssetTypeName = 3, kName = 4,
                                  kDescription = 5, kExchange = 7, kFirstDate = 8, kStatusCode = 10,
                                  kLastDate = 24;

  private:
    CVDBTableNorgate* table_;
    bool newRow_ = true;
    std::int64_t rowId_ = 0;
    std::array<CVDBFieldValNewCString, 7> texts_;
    std::array<CVDBFieldValNewDouble, 9> doubles_;
    std::array<CVDBFieldValNewLong, 10> longs_;
};
