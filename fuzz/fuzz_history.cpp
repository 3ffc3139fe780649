#include "fuzz/fuzz_history.h"

#include <map>
#include <memory>

#include "engine/historic/dbmanager/hist_db_manager.h"
#include "fuzz/fuzz_home.h"

namespace jov::fuzz {

CHistDBManager& FuzzHistoryDatabase(std::int32_t sourceId, bool fixedList) {
    static auto* managers = new std::map<std::int32_t, std::unique_ptr<CHistDBManager>>;
    std::unique_ptr<CHistDBManager>& manager = (*managers)[sourceId];
    if (!manager) {
        CGlobalOptions& options = FuzzHome();
        CHistDBManagerSettings settings;
        settings.getString = [&options](std::int32_t id) { return options.GetStringOption(id); };
        settings.getLong = [&options](std::int32_t id) { return options.GetLongOption(id); };
        settings.catalog = options.GetFieldCatalog();
        manager = std::make_unique<CHistDBManager>(std::move(settings));
        manager->SetFixedListMode(fixedList);
        manager->Init(sourceId);
    }
    return *manager;
}

}  // namespace jov::fuzz
