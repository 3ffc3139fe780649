#include "engine/updaters/updater_tables_registry.h"

#include <map>
#include <mutex>

namespace {

class CUpdaterTablesRegistry : public IUpdaterTables {
  public:
    void Set(std::int32_t sourceId, const IUpdaterTables* tables) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (tables)
            bySource_[sourceId] = tables;
        else
            bySource_.erase(sourceId);
    }
    CVDBTableBase* FindUpdaterTable(std::int32_t historicSourceId, const wchar_t* tableName) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = bySource_.find(historicSourceId);
        return found == bySource_.end() ? nullptr
                                        : found->second->FindUpdaterTable(historicSourceId, tableName);
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::int32_t, const IUpdaterTables*> bySource_;
};

CUpdaterTablesRegistry& Registry() {
    static CUpdaterTablesRegistry registry;
    return registry;
}

}  // namespace

void SetUpdaterTablesOfSource(std::int32_t historicSourceId, const IUpdaterTables* tables) {
    Registry().Set(historicSourceId, tables);
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetUpdaterTables(&Registry());
}
