#include "engine/providers/norgate/table_index_info.h"

#include "engine/core/engine_shutdown_flag.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/norgate_write_transaction.h"
#include "platform/win/text_convert.h"

using jov::database::GuardedCall;
using jov::database::kit::KitDatabase;
using jov::database::kit::KitValue;
using jov::database::kit::QuoteIdentifier;

namespace {

constexpr std::int32_t kCurrentLow = 300;

CString TextOf(const KitValue& value) { return CString(jov::WideFromUtf8(value.AsText()).c_str()); }

CString Cut(const CString& text) {
    return text.GetLength() > CVDBRecConstsInfo::kMaxTextLength ? text.Left(CVDBRecConstsInfo::kMaxTextLength)
                                                                : text;
}

}  // namespace

void CVDBRecConstsInfo::SetValues(std::int32_t index, std::int32_t member, std::int32_t start,
                                  std::int32_t end, const CString& memberSymbol,
                                  const CString& indexSymbolText) {
    indexAssetId = index;
    memberAssetId = member;
    startDate = start;
    endDate = end;
    assetSymbol = Cut(memberSymbol);
    indexSymbol = Cut(indexSymbolText);
}

CVDBTableIndexInfo::CVDBTableIndexInfo(CVDBDatabase* owner, const CString& tableName)
    : CVDBTableBase(owner, tableName) {
    CreateSchema();
}

CVDBTableIndexInfo::CVDBTableIndexInfo(CVDBDatabase* owner, const CString& tableName, std::int32_t kind)
    : CVDBTableBase(owner, tableName), kind_(kind) {
    CreateSchema();
}

void CVDBTableIndexInfo::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(GetTableName(), 11);
    schema.AddField(0, L"fld_Long_IndexAssetID", CVDBFieldNew::kLong, 0, true, false);
    schema.AddField(1, L"fld_Long_ConstitAssetID", CVDBFieldNew::kLong, 0, true, false);
    schema.AddField(2, L"fld_Long_StartDate", CVDBFieldNew::kLong, 0, true, false);
    schema.AddField(3, L"fld_Long_EndDate", CVDBFieldNew::kLong, 0, true, false);
    schema.AddField(4, L"IndexSymbol", CVDBFieldNew::kText, 50, true, false);
    schema.AddField(5, L"AssetSymbol", CVDBFieldNew::kText, 50, true, false);
    // Read from the stock table by a join on the member's asset id.
    schema.AddJoinedColumn(7, L"fld_String_Symbol");
    schema.AddJoinedColumn(8, L"fld_String_Symbol");
    schema.AddJoinedColumn(9, L"fld_String_Name");
    schema.AddJoinedColumn(10, L"fld_String_Name");
    BindSchema();
}

const wchar_t* CVDBTableIndexInfo::TableNameOfKind(std::int32_t kind) {
    switch (kind) {
        case 2:
            return L"USConstituents";
        case 4:
            return L"AUConstituents";
        case 14:
            return L"CAConstituents";
        default:
            return nullptr;
    }
}

bool CVDBTableIndexInfo::Store(const CVDBRecConstsInfo& row) {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return false;
    return GuardedCall("add constituent", false, [&] {
        auto statement =
            kit->Prepare("INSERT INTO " + QuoteIdentifier(GetTableName().ToUtf8()) +
                         " (fld_Long_IndexAssetID, fld_Long_ConstitAssetID, fld_Long_StartDate, "
                         "fld_Long_EndDate, IndexSymbol, AssetSymbol) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        statement.Bind(1, row.indexAssetId)
            .Bind(2, row.memberAssetId)
            .Bind(3, row.startDate)
            .Bind(4, row.endDate)
            .Bind(5, KitValue(row.indexSymbol.ToUtf8()))
            .Bind(6, KitValue(row.assetSymbol.ToUtf8()));
        statement.Run();
        return true;
    });
}

bool CVDBTableIndexInfo::MembershipsChanged(CNorgateAssetInfo& info) {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return true;
    const std::string table = QuoteIdentifier(GetTableName().ToUtf8());
    struct StoredRow {
        std::int32_t index, start, end;
    };
    std::vector<StoredRow> rows;
    GuardedCall("select memberships", [&] {
        auto statement =
            kit->Prepare("SELECT fld_Long_IndexAssetID, fld_Long_StartDate, fld_Long_EndDate FROM " + table +
                         " WHERE fld_Long_ConstitAssetID = ?1 ORDER BY rowid");
        statement.Bind(1, info.assetId);
        while (statement.Step())
            rows.push_back({static_cast<std::int32_t>(statement.ColumnInt64(0)),
                            static_cast<std::int32_t>(statement.ColumnInt64(1)),
                            static_cast<std::int32_t>(statement.ColumnInt64(2))});
    });
    if (rows.empty()) return true;
    auto deleteRows = [&] {
        GuardedCall("delete memberships", [&] {
            auto statement = kit->Prepare("DELETE FROM " + table + " WHERE fld_Long_ConstitAssetID = ?1");
            statement.Bind(1, info.assetId);
            statement.Run();
        });
        return true;
    };
    for (const StoredRow& row : rows) {
        if (info.membershipCount <= 0 || !info.memberships) return deleteRows();
        bool anyMatched = false;
        for (std::int32_t i = 0; i < info.membershipCount; ++i) {
            CNorgateMembership& entry = info.memberships[i];
            if (entry.matched || entry.indexAssetId != row.index || entry.startDate != row.start ||
                entry.endDate != row.end)
                continue;
            entry.matched = 1;
            ++info.matchedMemberships;
            anyMatched = true;
        }
        if (!anyMatched) return deleteRows();
    }
    return false;
}

void CVDBTableIndexInfo::StoreAssetMemberships(CNorgateAssetInfo& info,
                                               const std::map<std::int32_t, CString>* indexSymbols) {
    if (!MembershipsChanged(info)) return;
    for (std::int32_t i = 0; i < info.membershipCount && info.memberships; ++i) {
        if (IsEngineShuttingDown()) return;
        const CNorgateMembership& entry = info.memberships[i];
        if (!indexSymbols) continue;  // the Canadian table has no index symbols to name its rows
        auto symbol = indexSymbols->find(entry.indexAssetId);
        if (symbol == indexSymbols->end() || symbol->second.IsEmpty()) continue;
        CVDBRecConstsInfo row;
        row.SetValues(entry.indexAssetId, info.assetId, entry.startDate, entry.endDate, *info.symbol,
                      symbol->second);
        Store(row);
    }
}

void CVDBTableIndexInfo::RebuildFromIndexLists(const CNorgateTypeLists* lists) {
    if (!lists || lists->indexListCount <= 0 || !lists->indexLists) return;
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return;
    CNorgateWriteTransaction transaction(kit);
    GuardedCall("empty constituents",
                [&] { kit->Execute("DELETE FROM " + QuoteIdentifier(GetTableName().ToUtf8())); });
    for (std::int32_t i = 0; i < lists->indexListCount; ++i) {
        const CNorgateIndexList& list = lists->indexLists[i];
        if (list.memberKind != kind_ || list.symbol->IsEmpty()) continue;
        for (std::int32_t m = 0; m < list.memberCount && list.members; ++m) {
            if (IsEngineShuttingDown()) return;
            const CNorgateIndexMember& member = list.members[m];
            CVDBRecConstsInfo row;
            row.SetValues(list.indexAssetId, member.assetId, kOverTimeStart,
                          list.currentList == 1 ? kCurrentEnd : kOverTimeEnd, *member.symbol, *list.symbol);
            Store(row);
            transaction.RowDone();
        }
    }
}

std::vector<CVDBRecConstsInfo> CVDBTableIndexInfo::Query(const char* whereAndOrder, std::int32_t asset,
                                                         bool current, const CString* indexSymbol) {
    std::vector<CVDBRecConstsInfo> rows;
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return rows;
    GuardedCall("select constituents", [&] {
        std::string sql =
            "SELECT fld_Long_IndexAssetID, fld_Long_ConstitAssetID, fld_Long_StartDate, fld_Long_EndDate, "
            "IndexSymbol, AssetSymbol FROM " +
            QuoteIdentifier(GetTableName().ToUtf8()) + " WHERE " +
            (current ? "fld_Long_EndDate BETWEEN ?2 AND ?3" : "fld_Long_EndDate = ?4") + " AND " +
            whereAndOrder;
        auto statement = kit->Prepare(sql);
        statement.Bind(1, asset);
        if (current)
            statement.Bind(2, kCurrentLow).Bind(3, kCurrentEnd);
        else
            statement.Bind(4, kOverTimeEnd);
        if (indexSymbol) statement.Bind(5, KitValue(indexSymbol->ToUtf8()));
        while (statement.Step()) {
            CVDBRecConstsInfo row;
            row.indexAssetId = static_cast<std::int32_t>(statement.ColumnInt64(0));
            row.memberAssetId = static_cast<std::int32_t>(statement.ColumnInt64(1));
            row.startDate = static_cast<std::int32_t>(statement.ColumnInt64(2));
            row.endDate = static_cast<std::int32_t>(statement.ColumnInt64(3));
            row.indexSymbol = TextOf(statement.Column(4));
            row.assetSymbol = TextOf(statement.Column(5));
            rows.push_back(std::move(row));
        }
    });
    return rows;
}

std::vector<CVDBRecConstsInfo> CVDBTableIndexInfo::SelectByAsset(std::int32_t fieldId, std::int32_t assetId,
                                                                 bool current) {
    if (fieldId == 10140 || fieldId == 10145)
        return Query("fld_Long_IndexAssetID = ?1 ORDER BY AssetSymbol, rowid", assetId, current, nullptr);
    if (fieldId == 10148 || fieldId == 10149)
        return Query("fld_Long_ConstitAssetID = ?1 ORDER BY IndexSymbol, rowid", assetId, current, nullptr);
    return {};
}

std::vector<CVDBRecConstsInfo> CVDBTableIndexInfo::SelectMemberships(std::int32_t memberAssetId,
                                                                     const CString& indexSymbol,
                                                                     bool current) {
    if (indexSymbol.IsEmpty())
        return Query("fld_Long_ConstitAssetID = ?1 ORDER BY fld_Long_ConstitAssetID, rowid", memberAssetId,
                     current, nullptr);
    return Query("fld_Long_ConstitAssetID = ?1 AND IndexSymbol = ?5 ORDER BY fld_Long_ConstitAssetID, rowid",
                 memberAssetId, current, &indexSymbol);
}
