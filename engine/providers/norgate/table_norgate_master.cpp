#include "engine/providers/norgate/table_norgate_master.h"

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/settings/global_options.h"
#include "platform/win/window.h"

using jov::database::GuardedCall;
using jov::database::kit::KitDatabase;

namespace {

constexpr std::int32_t kOptionNorgateEnabled = 223;
constexpr std::int32_t kOptionNorgateFolder = 224;
constexpr UINT kMsgSourceChanged = 0x0400 + 21;
constexpr UINT kMsgNorgateLoaded = 0x0400 + 25;
constexpr UINT kMsgShowStatus = 0x0400 + 26;
constexpr LPARAM kReloadNorgateSource = 999;
// Index databases first: their loads name the index symbols the stock databases' rows need.
constexpr std::int32_t kOpenOrder[] = {3, 2, 5, 4, 12, 13, 14, 15, 6, 7, 8, 11, 9, 10};

void LogTo(int id, const CString& text) { AddStatusLine(id, text); }

}  // namespace

CVDBTableNorgateMaster::CVDBTableNorgateMaster(CVDBDatabase* owner) : CVDBTableBase(owner, L"NorgateMaster") {
    CreateSchema();
}

CVDBTableNorgateMaster::CVDBTableNorgateMaster(CVDBDatabase* owner, HWND window)
    : CVDBTableBase(owner, L"NorgateMaster"), window_(window) {
    CreateSchema();
}

CVDBTableNorgateMaster::~CVDBTableNorgateMaster() = default;

void CVDBTableNorgateMaster::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(GetTableName(), 3);
    schema.AddField(0, L"fld_Long_DB", CVDBFieldNew::kLong, 0, true, true);
    schema.AddField(1, L"fld_Double_UpdateTime", CVDBFieldNew::kDouble, 0, false, false);
    schema.AddField(2, L"fld_Long_SymbolCount", CVDBFieldNew::kLong, 0, false, false);
    BindSchema();
}

void CVDBTableNorgateMaster::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (window_) PostMessage(window_, message, wParam, lParam);
}

bool CVDBTableNorgateMaster::ReadMasterRow(std::int32_t kind, double& updateTime, std::int32_t& symbolCount) {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return false;
    return GuardedCall("read Norgate master", false, [&] {
        auto statement = kit->Prepare(
            "SELECT fld_Double_UpdateTime, fld_Long_SymbolCount FROM NorgateMaster WHERE fld_Long_DB = ?1");
        statement.Bind(1, kind);
        if (!statement.Step()) return false;
        updateTime = statement.Column(0).AsDouble();
        symbolCount = static_cast<std::int32_t>(statement.ColumnInt64(1));
        return true;
    });
}

void CVDBTableNorgateMaster::WriteMasterRow(std::int32_t kind, double updateTime, std::int32_t symbolCount) {
    KitDatabase* kit = GetOwner() ? GetOwner()->Kit() : nullptr;
    if (!kit) return;
    GuardedCall("write Norgate master", [&] {
        auto statement = kit->Prepare(
            "INSERT INTO NorgateMaster (fld_Long_DB, fld_Double_UpdateTime, fld_Long_SymbolCount) VALUES "
            "(?1, ?2, ?3) "
            "ON CONFLICT(fld_Long_DB) DO UPDATE SET fld_Double_UpdateTime = ?2, fld_Long_SymbolCount = ?3");
        statement.Bind(1, kind).Bind(2, updateTime).Bind(3, symbolCount);
        statement.Run();
    });
}

void CVDBTableNorgateMaster::Connect() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (options && options->GetLongOption(kOptionNorgateEnabled) == 1) {
        const CString text = norgate_bridge::TestConnection();
        LogTo(kMainLog, L"Norgate Data Found - " + options->GetStringOption(kOptionNorgateFolder));
        LogTo(kMainLog, L"Norgate Interface Connected - " + text);
        for (std::int32_t kind : kOpenOrder) OpenDatabaseTable(kind);
        return;
    }
    if (options && !options->IsNorgateVersionOk()) {
        LogTo(kMainLog, L"Norgate Disabled, incompatible version found, please contact support");
        Post(kMsgShowStatus, 0, kMainLog);
        return;
    }
    LogTo(kMainLog, L"Norgate Data Not Found");
}

void CVDBTableNorgateMaster::OpenDatabaseTable(std::int32_t kind) {
    CVDBDatabase* owner = GetOwner();
    if (!owner || kind < kNorgateFirstKind || kind > kNorgateLastKind) return;
    owner->TableLock().Lock();
    double storedTime = 0.0;
    std::int32_t storedCount = 0;
    const bool hasRow = ReadMasterRow(kind, storedTime, storedCount);
    std::int32_t assetCount = 0;
    if (!norgate_bridge::IsDataBaseAvailable(kind, assetCount)) {
        owner->TableLock().Unlock();
        return;
    }
    const std::int32_t sourceId = NorgateDatabaseKindToSource(kind);
    if (owner->WasRolledBack()) LogTo(sourceId, L"!!Files not closed correctly on last exit!!");
    std::unique_ptr<CVDBTableNorgate>& table = tables_[kind - kNorgateFirstKind];
    if (!table) table = std::make_unique<CVDBTableNorgate>(owner, kind, assetCount, NorgateTableName(kind));
    if (hasRow) {
        table->SetLastUpdateTime(storedTime);
        if (storedCount == assetCount) {
            CString line;
            line.Format(L"Norgate Symbols Loaded (Total: %d)", assetCount);
            LogTo(sourceId, line);
            Post(kMsgSourceChanged, static_cast<WPARAM>(sourceId), kReloadNorgateSource);
        } else {
            table->MarkForReload();
        }
    }
    table->CheckLastUpdateTime();
    opened_.push_back(table.get());
    owner->TableLock().Unlock();
}

void CVDBTableNorgateMaster::RunLoadPass() {
    std::uint16_t flags = flags_.load(std::memory_order_acquire);
    if (flags & kDone) return;
    // Take the force check for this pass, so a notice arriving while it runs stays set for the next.
    while ((flags & kForceCheck) && !flags_.compare_exchange_weak(flags, 0, std::memory_order_acq_rel)) {
        if (flags & kDone) return;
    }
    const bool forceCheck = (flags & kForceCheck) != 0;
    // A pass cut short by shutdown hands its force check back to the next start of the pass.
    const auto keepForceCheck = [&] {
        if (forceCheck) flags_.fetch_or(kForceCheck, std::memory_order_acq_rel);
    };
    const CNorgateLoadContext context{window_, &usIndexSymbols_, &auIndexSymbols_};
    CVDBDatabase* owner = GetOwner();
    for (size_t i = 0; i < opened_.size(); ++i) {
        if (IsEngineShuttingDown()) {
            keepForceCheck();
            return;
        }
        CVDBTableNorgate* table = opened_[i];
        if (table->LoadSymbols(forceCheck, context)) {
            LogTo(table->SourceId(), CString(NorgateRegionText(table->Kind())) + L" Completed");
            if (owner) owner->TableLock().Lock();
            WriteMasterRow(table->Kind(), table->LastUpdateTime(), table->AssetCount());
            if (owner) owner->TableLock().Unlock();
            Post(kMsgNorgateLoaded, 0, 0);
            if (IsEngineShuttingDown()) {
                if (i + 1 == opened_.size())
                    MarkPassDone();
                else
                    keepForceCheck();
                return;
            }
        }
        // Rows are committed as the load goes; the table is ready once visited.
        table->SetReady();
    }
    MarkPassDone();
}

void CVDBTableNorgateMaster::MarkPassDone() {
    // Only a pass that nobody re-armed meanwhile is done; a forced reload that arrived during the
    // pass keeps its force check so the next pass asks the bridge again.
    std::uint16_t expected = 0;
    flags_.compare_exchange_strong(expected, kDone, std::memory_order_acq_rel);
}

CVDBTableNorgate* CVDBTableNorgateMaster::GetTable(std::int32_t kind) const {
    if (kind < kNorgateFirstKind || kind > kNorgateLastKind) return nullptr;
    return tables_[kind - kNorgateFirstKind].get();
}

bool CVDBTableNorgateMaster::HasTableForSource(std::int32_t sourceId) const {
    if (sourceId == 1019) sourceId = 1015;
    if (sourceId == 1020) sourceId = 1016;
    const CVDBTableNorgate* table = GetTable(NorgateSourceToDatabaseKind(sourceId));
    return table && table->IsReady();
}
