#pragma once
// CVDBTableNorgate: the local copy of one Norgate database's symbol list (one row per asset),
// loaded from the bridge whenever Norgate reports new content. Kinds 2, 4 and 14 (US, Australian
// and Canadian stocks) own the constituents table of their indexes.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/database/table_base.h"
#include "engine/database/table_fundamentals_profile.h"
#include "engine/providers/norgate/table_index_info.h"
#include "platform/win/hwnd.h"

class CVDBRecNorgate;
struct CNorgateBarContainer;

// The index symbol of an index asset id, filled while an index database loads.
using CNorgateIndexSymbolMap = std::map<std::int32_t, CString>;

// Where a load writes what it learns beyond the table: the GUI window and the index symbol maps.
struct CNorgateLoadContext {
    HWND window = nullptr;
    CNorgateIndexSymbolMap* usIndexSymbols = nullptr;
    CNorgateIndexSymbolMap* auIndexSymbols = nullptr;
};

class CVDBTableNorgate : public CVDBTableBase {
  public:
    static constexpr std::int32_t kColumnCount = 27;
    static std::span<const CVDBTableDeclaredColumn> Columns();

    // Declaration only (the table set of a new database).
    CVDBTableNorgate(CVDBDatabase* owner, const CString& tableName);
    // The working table of a kind, with the asset count the bridge reported when it was opened.
    CVDBTableNorgate(CVDBDatabase* owner, std::int32_t kind, std::int32_t assetCount,
                     const CString& tableName);
    ~CVDBTableNorgate() override;

    void CreateSchema() override;

    // Takes a later bridge update time (or a time of 0) and marks the table for reload.
    void CheckLastUpdateTime();
    // Loads every asset when the table is marked for reload; true when a complete load ran.
    bool LoadSymbols(bool forceCheck, const CNorgateLoadContext& context);
    // A record of the symbol's row (found: read from the table), or one keyed for a new row.
    std::unique_ptr<CVDBRecNorgate> FindOrPrepareRecord(const CString& symbol, bool& found);
    // A synchronous history request for the symbol (a leading marker sets the adjustment):
    // the row's name and exchange go into the container, the bridge fills its bars. False when
    // the symbol is not in the table or the bridge fails.
    bool RequestHistory(const CString& symbol, wchar_t period, CNorgateBarContainer& bars,
                        std::int32_t defaultAdjustment, std::int32_t padding);
    // The symbol's row read under the table lock, or null when the table does not hold it.
    std::unique_ptr<CVDBRecNorgate> FindRecord(const CString& symbol);
    // Writes the record's changed columns (adds the row when new); false on a database failure.
    bool StoreRecord(CVDBRecNorgate& record);

    std::int32_t Kind() const { return kind_; }
    std::int32_t SourceId() const { return sourceId_; }
    std::int32_t AssetCount() const { return assetCount_; }
    double LastUpdateTime() const { return lastUpdateTime_; }
    void SetLastUpdateTime(double time) { lastUpdateTime_ = time; }
    bool IsMarkedForReload() const { return reload_; }
    void MarkForReload() { reload_ = true; }
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    void SetReady() { ready_.store(true, std::memory_order_release); }
    CVDBTableIndexInfo* Constituents() const { return constituents_.get(); }

  private:
    void LogLine(const CString& text) const;
    bool IsEmpty();

    std::int32_t kind_ = 0;
    std::int32_t assetCount_ = 0;
    double lastUpdateTime_ = 0.0;
    bool reload_ = false;
    std::int32_t sourceId_ = 0;
    std::unique_ptr<CVDBTableIndexInfo> constituents_;
    // The statements of the load, made once per table.
    std::string selectSql_;
    std::string insertSql_;
    // While a load fills a table that was empty: the symbols it has added so far.
    bool loadingIntoEmpty_ = false;
    std::unordered_set<std::wstring> addedThisLoad_;
    std::atomic<bool> ready_{false};
};
