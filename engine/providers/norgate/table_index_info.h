#pragma once
// CVDBTableIndexInfo: the index constituents beside a Norgate stock table (US, Australian,
// Canadian): which assets each index holds, now (end date 99999), over time (end date 200), or
// over a dated span taken from an asset's memberships. Rebuilt by the Norgate thread while it
// loads the stock table; read by the membership and constituent answers.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/database/table_base.h"
#include "platform/win/cstring.h"

struct CNorgateAssetInfo;
class CNorgateTypeLists;

// One row of a constituents table (the record's six columns).
struct CVDBRecConstsInfo {
    static constexpr int kMaxTextLength = 49;

    std::int32_t indexAssetId = 0;
    std::int32_t memberAssetId = 0;
    std::int32_t startDate = 0;
    std::int32_t endDate = 0;
    CString indexSymbol;
    CString assetSymbol;

    // The six values, texts cut to 49 characters.
    void SetValues(std::int32_t index, std::int32_t member, std::int32_t start, std::int32_t end,
                   const CString& memberSymbol, const CString& indexSymbolText);
};

class CVDBTableIndexInfo : public CVDBTableBase {
  public:
    static constexpr std::int32_t kCurrentEnd = 99999;
    static constexpr std::int32_t kOverTimeEnd = 200;
    static constexpr std::int32_t kOverTimeStart = 100;

    // Declaration only (the table set of a new database).
    CVDBTableIndexInfo(CVDBDatabase* owner, const CString& tableName);
    CVDBTableIndexInfo(CVDBDatabase* owner, const CString& tableName, std::int32_t kind);
    void CreateSchema() override;

    // The name of the constituents table of a stock kind (2, 4, 14), or null.
    static const wchar_t* TableNameOfKind(std::int32_t kind);

    // Rewrites the asset's membership rows when they changed; symbols of the indexes come from
    // the map of the table's country.
    void StoreAssetMemberships(CNorgateAssetInfo& info, const std::map<std::int32_t, CString>* indexSymbols);
    // True when the asset's rows no longer match its memberships (its rows are then deleted).
    bool MembershipsChanged(CNorgateAssetInfo& info);
    // Replaces every row by the members of the type lists' index lists of the table's kind.
    void RebuildFromIndexLists(const CNorgateTypeLists* lists);

    // Field 10140/10145: rows of the index; 10148/10149: rows of the member; sorted by the other
    // side's symbol. Current: end date 300..99999, else the members-over-time rows.
    std::vector<CVDBRecConstsInfo> SelectByAsset(std::int32_t fieldId, std::int32_t assetId, bool current);
    // Rows of the member, optionally of one index symbol.
    std::vector<CVDBRecConstsInfo> SelectMemberships(std::int32_t memberAssetId, const CString& indexSymbol,
                                                     bool current);
    // Adds one row.
    bool Store(const CVDBRecConstsInfo& row);
    std::int32_t Kind() const { return kind_; }

  private:
    std::vector<CVDBRecConstsInfo> Query(const char* whereAndOrder, std::int32_t asset, bool current,
                                         const CString* indexSymbol);

    std::int32_t kind_ = 0;
};
