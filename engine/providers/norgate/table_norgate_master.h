#pragma once
// CVDBTableNorgateMaster: the table NorgateMaster (per Norgate database: the bridge update time
// and symbol count of its last load) and the owner of every Norgate symbol table. It connects to
// the bridge, opens a table per installed database, and on each load pass reloads the tables
// whose content changed. The GUI thread re-arms the pass through RequestForcedReload.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/table_base.h"
#include "engine/providers/norgate/norgate_kinds.h"
#include "engine/providers/norgate/table_norgate.h"
#include "platform/win/hwnd.h"

class CVDBTableNorgateMaster : public CVDBTableBase {
  public:
    static constexpr int kMainLog = 9999;

    // Declaration only (the table set of a new database).
    explicit CVDBTableNorgateMaster(CVDBDatabase* owner);
    // The working master of the Norgate thread; window receives its notices.
    CVDBTableNorgateMaster(CVDBDatabase* owner, HWND window);
    ~CVDBTableNorgateMaster() override;

    void CreateSchema() override;

    // Logs the bridge's state and opens the table of every installed database, index databases
    // before their stock databases.
    void Connect();
    void OpenDatabaseTable(std::int32_t kind);
    // Loads the tables that are due; returns at once while nothing was re-armed.
    void RunLoadPass();

    // The table of a kind (2-15), or null.
    CVDBTableNorgate* GetTable(std::int32_t kind) const;
    // Whether the source's table exists and the load pass has visited it; an index source is
    // served by its country's stock table.
    bool HasTableForSource(std::int32_t sourceId) const;

    // Norgate announced new data: clear done and set force check in one write.
    void RequestForcedReload() { flags_.store(kForceCheck, std::memory_order_release); }
    bool IsDone() const { return (flags_.load(std::memory_order_acquire) & kDone) != 0; }
    bool IsForceCheck() const { return (flags_.load(std::memory_order_acquire) & kForceCheck) != 0; }

    // The master row of a kind: false when there is none.
    bool ReadMasterRow(std::int32_t kind, double& updateTime, std::int32_t& symbolCount);

  private:
    void MarkPassDone();
    void WriteMasterRow(std::int32_t kind, double updateTime, std::int32_t symbolCount);
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;

    // Done is byte 0, force check byte 1 of one 16-bit value.
    static constexpr std::uint16_t kDone = 0x0001;
    static constexpr std::uint16_t kForceCheck = 0x0100;

    HWND window_ = nullptr;
    std::array<std::unique_ptr<CVDBTableNorgate>, kNorgateKindCount> tables_;
    std::vector<CVDBTableNorgate*> opened_;
    std::atomic<std::uint16_t> flags_{0};
    CNorgateIndexSymbolMap usIndexSymbols_;
    CNorgateIndexSymbolMap auIndexSymbols_;
};
