#pragma once
// A folder of its own for a benchmark's historic databases: the data and legacy folders the
// database settings name (the grids' switch on), removed with everything in it afterwards.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/historic/dbmanager/hist_db_manager.h"

namespace jov::historic::bench {

struct ScratchHistoricFolder {
    explicit ScratchHistoricFolder(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder / "legacy");
        const CString data((folder / "data").string() + "/");
        const CString legacy((folder / "legacy").string() + "/");
        settings.getString = [data, legacy](std::int32_t id) {
            return id == 22 ? data : id == 23 ? legacy : CString();
        };
        settings.getLong = [](std::int32_t id) { return id == CHistDBManager::kGridsReadyOption ? 1 : 0; };
    }
    ~ScratchHistoricFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScratchHistoricFolder(const ScratchHistoricFolder&) = delete;
    ScratchHistoricFolder& operator=(const ScratchHistoricFolder&) = delete;

    std::filesystem::path folder;
    CHistDBManagerSettings settings;
};

}  // namespace jov::historic::bench
