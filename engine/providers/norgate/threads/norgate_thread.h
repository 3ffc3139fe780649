#pragma once
// CNorgateThread: the updater of the local Norgate database h2_norgate. Its first pass opens the
// database, connects to the bridge, takes Norgate's type lists and publishes the master table;
// its later passes load every Norgate database whose content changed, and run again when
// Norgate announces new data. It has no symbol queue and no sign-in.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/engine_workers.h"
#include "engine/database/database.h"
#include "engine/updaters/database_updater_thread.h"

class CVDBTableNorgateMaster;

// Registers CNorgateThread as the engine's Norgate updater; the engine calls it at start-up.
void RegisterNorgateUpdater();

class CNorgateThread : public CDatabaseUpdaterThread, public INorgateWorker {
    DECLARE_DYNCREATE(CNorgateThread)
  public:
    static constexpr const wchar_t* kDatabaseName = L"h2_norgate";
    static constexpr std::int32_t kDatabaseKind = 2;

    CNorgateThread();
    ~CNorgateThread() override;

    bool IsNorgateTableOpen(int historicSourceId) const override;
    void RequestForcedReload() override;
    int PrepareThreadedRequest(CNorgateThreadedRequest& request) const override;

    // The master table once the first pass has published it, else null.
    CVDBTableNorgateMaster* Master() const { return published_.load(std::memory_order_acquire); }

  protected:
    void OpenDatabase() override;
    bool IsDatabaseOpened() const override { return opened_; }
    bool HasMasterTable() const override { return Master() != nullptr; }
    void RunJobs() override;
    void ProcessSymbol(const CString&, std::size_t) override {}
    void PostSymbolRefresh() override {}
    void CloseDatabase() override;
    CVDBDatabase* OwnedDatabase() override { return database_.IsOpen() ? &database_ : nullptr; }
    // The new file's tables are loaded again from the bridge.
    void OnDatabaseMadeNew() override { RequestForcedReload(); }

  private:
    void TakeTypeLists();

    bool opened_ = false;
    CVDBDatabase database_;
    std::unique_ptr<CVDBTableNorgateMaster> master_;
    std::atomic<CVDBTableNorgateMaster*> published_{nullptr};
};
