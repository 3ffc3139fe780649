#include "engine/providers/norgate/table_norgate.h"

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_kinds.h"
#include "engine/providers/norgate/norgate_write_transaction.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

using jov::database::GuardedCall;
using jov::database::kit::KitDatabase;
using jov::database::kit::KitValue;
using jov::database::kit::QuoteIdentifier;

namespace {

// The stored file format: names, order and types never change.
// clang-format off
const CVDBTableDeclaredColumn kColumns[CVDBTableNorgate::kColumnCount] = {
    {0, L"fld_String_Symbol", CVDBFieldNew::kText, 50},
    {1, L"fld_Long_AssetID", CVDBFieldNew::kLong, 0},
    {2, L"fld_Long_AssetTypeID", CVDBFieldNew::kLong, 0},
    {3, L"fld_String_AssetTypeID", CVDBFieldNew::kText, 50},
    {4, L"fld_String_Name", CVDBFieldNew::kText, 180},
    {5, L"fld_String_Description", CVDBFieldNew::kText, 50},
    {6, L"fld_Long_DB", CVDBFieldNew::kLong, 0},
    {7, L"fld_String_Exchange", CVDBFieldNew::kText, 50},
    {8, L"fld_Long_FirstDate", CVDBFieldNew::kLong, 0},
    {9, L"fld_Double_GICS", CVDBFieldNew::kDouble, 0},
    {10, L"fld_Long_StatusCode", CVDBFieldNew::kLong, 0},
    {11, L"fld_String_Currency", CVDBFieldNew::kText, 50},
    {12, L"fld_Long_AssetDetailType", CVDBFieldNew::kLong, 0},
    {13, L"fld_String_DescriptionAbbr", CVDBFieldNew::kText, 50},
    {14, L"fld_Double_DivRate", CVDBFieldNew::kDouble, 0},
    {15, L"fld_Double_EPS", CVDBFieldNew::kDouble, 0},
    {16, L"fld_Double_FrankedPct", CVDBFieldNew::kDouble, 0},
    {17, L"fld_Long_ExpiryDate", CVDBFieldNew::kLong, 0},
    {18, L"fld_Double_ExercisePrice", CVDBFieldNew::kDouble, 0},
    {19, L"fld_String_ExerciseType", CVDBFieldNew::kText, 50},
    {20, L"fld_Long_SharesPerContract", CVDBFieldNew::kLong, 0},
    {21, L"fld_Double_FaceValue", CVDBFieldNew::kDouble, 0},
    {22, L"fld_Double_InterestRate", CVDBFieldNew::kDouble, 0},
    {23, L"fld_Double_Issue", CVDBFieldNew::kDouble, 0},
    {24, L"fld_Long_LastDate", CVDBFieldNew::kLong, 0},
    {25, L"fld_Long_RecordCountDay", CVDBFieldNew::kLong, 0},
    {26, L"fld_Double_PriceUpdateTime", CVDBFieldNew::kDouble, 0},
};
// clang-format on

constexpr std::int32_t kOptionRequestCounts = 232;
constexpr UINT kMsgSourceChanged = 0x0400 + 21;
constexpr LPARAM kReloadNorgateSource = 999;

// The quoted column names, in column order, made once.
const std::vector<std::string>& QuotedColumns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> quoted;
        for (const CVDBTableDeclaredColumn& column : kColumns)
            quoted.push_back(QuoteIdentifier(jov::Utf8FromWide(column.name)));
        return quoted;
    }();
    return names;
}

std::string ColumnList() {
    std::string list;
    for (const std::string& name : QuotedColumns()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

KitValue ValueOf(const CVDBFieldValNew& value) {
    switch (value.GetKind()) {
        case CVDBFieldValNew::kText:
            return KitValue(value.GetText().ToUtf8());
        case CVDBFieldValNew::kDouble:
            return KitValue(value.GetDouble());
        default:
            return KitValue(static_cast<std::int64_t>(value.GetLong()));
    }
}

void LoadInto(CVDBFieldValNew& value, const KitValue& stored) {
    switch (value.GetKind()) {
        case CVDBFieldValNew::kText:
            value.LoadText(CString(jov::WideFromUtf8(stored.AsText()).c_str()));
            break;
        case CVDBFieldValNew::kDouble:
            value.LoadDouble(stored.AsDouble());
            break;
        default:
            value.LoadLong(static_cast<std::int32_t>(stored.AsInt64()));
            break;
    }
}

bool RequestCountsWanted() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(kOptionRequestCounts) == 1;
}

}  // namespace

std::span<const CVDBTableDeclaredColumn> CVDBTableNorgate::Columns() { return kColumns; }

CVDBTableNorgate::CVDBTableNorgate(CVDBDatabase* owner, const CString& tableName)
    : CVDBTableBase(owner, tableName) {
    CreateSchema();
}

CVDBTableNorgate::CVDBTableNorgate(CVDBDatabase* owner, std::int32_t kind, std::int32_t assetCount,
                                   const CString& tableName)
    : CVDBTableBase(owner, tableName),
      kind_(kind),
      assetCount_(assetCount),
      sourceId_(NorgateDatabaseKindToSource(kind)) {
    CreateSchema();
    const std::string table = QuoteIdentifier(GetTableName().ToUtf8());
    selectSql_ = "SELECT rowid, " + ColumnList() + " FROM " + table + " WHERE fld_String_Symbol = ?1 LIMIT 1";
    std::string marks;
    for (std::int32_t i = 1; i <= kColumnCount; ++i) marks += (i == 1 ? "?" : ", ?") + std::to_string(i);
    insertSql_ = "INSERT INTO " + table + " (" + ColumnList() + ") VALUES (" + marks + ")";
    if (const wchar_t* constituents = CVDBTableIndexInfo::TableNameOfKind(kind))
        constituents_ = std::make_unique<CVDBTableIndexInfo>(owner, constituents, kind);
}

CVDBTableNorgate::~CVDBTableNorgate() = default;

void CVDBTableNorgate::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(GetTableName(), kColumnCount);
    for (const CVDBTableDeclaredColumn& c : kColumns)
        schema.AddField(c.index, c.name, c.type, c.width, c.index <= 1, c.index == 0);
    BindSchema();
    SetKeyColumn(0);
}

void CVDBTableNorgate::LogLine(const CString& text) const { AddStatusLine(sourceId_, text); }

void CVDBTableNorgate::CheckLastUpdateTime() {
    const double time = norgate_bridge::GetLastUpdateTime(kind_);
    if (time == 0.0 || time > lastUpdateTime_) {
        if (time > lastUpdateTime_) lastUpdateTime_ = time;
        reload_ = true;
    }
}

std::unique_ptr<CVDBRecNorgate> CVDBTableNorgate::FindOrPrepareRecord(const CString& symbol, bool& found) {
    found = false;
    auto record = std::make_unique<CVDBRecNorgate>(this);
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    // A load into a table that was empty when it began finds only the rows it added itself.
    const bool knownMissing = loadingIntoEmpty_ && !addedThisLoad_.count(symbol.GetString());
    if (kit && !knownMissing) {
        found = GuardedCall("find Norgate symbol", false, [&] {
            auto statement = kit->Prepare(selectSql_);
            statement.Bind(1, KitValue(symbol.ToUtf8()));
            if (!statement.Step()) return false;
            for (std::int32_t column = 0; column < kColumnCount; ++column)
                if (CVDBFieldValNew* value = record->Values().Slot(column))
                    LoadInto(*value, statement.Column(column + 1));
            record->MarkLoadedRow(statement.ColumnInt64(0));
            return true;
        });
    }
    if (!found) record->MarkNewRow(symbol);
    return record;
}

bool CVDBTableNorgate::StoreRecord(CVDBRecNorgate& record) {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return false;
    const bool stored = GuardedCall("store Norgate symbol", false, [&] {
        if (record.IsNewRow()) {
            auto statement = kit->Prepare(insertSql_);
            for (std::int32_t column = 0; column < kColumnCount; ++column)
                statement.Bind(column + 1, ValueOf(*record.Values().Slot(column)));
            statement.Run();
            record.MarkLoadedRow(sqlite3_last_insert_rowid(kit->Handle()));
            if (loadingIntoEmpty_) addedThisLoad_.insert(record.GetSymbol().GetString());
            return true;
        }
        std::string assignments;
        std::vector<const CVDBFieldValNew*> changed;
        for (std::int32_t column = 1; column < kColumnCount; ++column) {
            const CVDBFieldValNew* value = record.Values().Slot(column);
            if (!value || !value->IsChanged()) continue;
            changed.push_back(value);
            assignments += (assignments.empty() ? "" : ", ") + QuotedColumns()[column] + " = ?" +
                           std::to_string(changed.size());
        }
        if (changed.empty()) return true;
        auto statement = kit->Prepare("UPDATE " + QuoteIdentifier(GetTableName().ToUtf8()) + " SET " +
                                      assignments + " WHERE rowid = ?" + std::to_string(changed.size() + 1));
        int index = 1;
        for (const CVDBFieldValNew* value : changed) statement.Bind(index++, ValueOf(*value));
        statement.Bind(index, KitValue(static_cast<std::int64_t>(record.RowId())));
        statement.Run();
        return true;
    });
    if (stored) record.Values().ClearChangedFlags();
    return stored;
}

bool CVDBTableNorgate::LoadSymbols(bool forceCheck, const CNorgateLoadContext& context) {
    if (forceCheck) CheckLastUpdateTime();
    if (!reload_) return false;
    LogLine(L"Loading...");
    std::int32_t added = 0, existing = 0;
    const bool requestCounts = RequestCountsWanted();
    bool complete = true;
    loadingIntoEmpty_ = IsEmpty();
    addedThisLoad_.clear();
    {
        CNorgateWriteTransaction transaction(GetOwner() ? GetOwner()->Kit() : nullptr);
        for (std::int32_t i = 0; i < assetCount_; ++i) {
            CNorgateAssetInfo info;
            info.requestCounts = requestCounts ? 1 : 0;
            norgate_bridge::GetAssetInfoByCount(info, i, kind_);
            if (kind_ == 3 && context.usIndexSymbols) (*context.usIndexSymbols)[info.assetId] = *info.symbol;
            if (kind_ == 5 && context.auIndexSymbols) (*context.auIndexSymbols)[info.assetId] = *info.symbol;
            {
                CCriticalSection* lock = GetOwner() ? &GetOwner()->TableLock() : nullptr;
                if (lock) lock->Lock();
                bool found = false;
                std::unique_ptr<CVDBRecNorgate> record = FindOrPrepareRecord(*info.symbol, found);
                (found ? existing : added) += 1;
                record->UpdateFromAssetInfo(info);
                if (info.memberships && constituents_) {
                    const CNorgateIndexSymbolMap* symbols = kind_ == 2   ? context.usIndexSymbols
                                                            : kind_ == 4 ? context.auIndexSymbols
                                                                         : nullptr;
                    constituents_->StoreAssetMemberships(info, symbols);
                }
                if (lock) lock->Unlock();
            }
            transaction.RowDone();
            if (IsEngineShuttingDown()) {
                complete = false;
                break;
            }
        }
        if (complete && constituents_ && existing + added > 0) {
            const CGlobalOptions* options = GetGlobalOptions();
            constituents_->RebuildFromIndexLists(options ? options->GetNorgateTypeLists() : nullptr);
        }
    }
    loadingIntoEmpty_ = false;
    addedThisLoad_.clear();
    if (!complete) return false;
    reload_ = false;
    CString line;
    line.Format(L"Norgate Symbols Loaded (Total: %d, Added: %d, Changed: %d ", assetCount_, added, existing);
    LogLine(line);
    if (context.window)
        PostMessage(context.window, kMsgSourceChanged, static_cast<WPARAM>(sourceId_), kReloadNorgateSource);
    return true;
}

bool CVDBTableNorgate::IsEmpty() {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return false;
    return GuardedCall("count Norgate symbols", false, [&] {
        auto statement =
            kit->Prepare("SELECT 1 FROM " + QuoteIdentifier(GetTableName().ToUtf8()) + " LIMIT 1");
        return !statement.Step();
    });
}

bool CVDBTableNorgate::RequestHistory(const CString& symbol, wchar_t period, CNorgateBarContainer& bars,
                                      std::int32_t defaultAdjustment, std::int32_t padding) {
    CString stripped = symbol;
    const std::int32_t adjustment = TakeAdjustmentMarker(stripped, defaultAdjustment);
    std::unique_ptr<CVDBRecNorgate> record = FindRecord(stripped);
    if (!record) return false;
    *bars.name = record->Name();
    *bars.exchange = record->Exchange();
    return norgate_bridge::GetHistoricDataRequest(record->AssetId(), period, kind_, bars, adjustment,
                                                  padding);
}

std::unique_ptr<CVDBRecNorgate> CVDBTableNorgate::FindRecord(const CString& symbol) {
    CCriticalSection* lock = GetOwner() ? &GetOwner()->TableLock() : nullptr;
    if (lock) lock->Lock();
    bool found = false;
    std::unique_ptr<CVDBRecNorgate> record = FindOrPrepareRecord(symbol, found);
    if (lock) lock->Unlock();
    return found ? std::move(record) : nullptr;
}
