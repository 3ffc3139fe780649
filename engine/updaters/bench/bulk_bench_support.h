#pragma once
// What the bulk-store benchmarks share: an updater with its database open and one bulk file in
// its cache, in a folder of its own, and the yardstick of a store, an empty copy of a table's
// layout (its columns and indexes) in the same database for a raw SQLite insert of the same rows.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_base.h"
#include "engine/settings/global_options.h"

// Creates `copy` with the columns and indexes of `table`.
inline void CopyTableLayout(sqlite3* db, const std::string& table, const std::string& copy) {
    sqlite3_stmt* schema = nullptr;
    const std::string query =
        "SELECT sql FROM sqlite_master WHERE tbl_name = '" + table + "' AND sql IS NOT NULL";
    sqlite3_prepare_v2(db, query.c_str(), -1, &schema, nullptr);
    while (sqlite3_step(schema) == SQLITE_ROW) {
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
        for (size_t at = sql.find(table); at != std::string::npos; at = sql.find(table, at + copy.size()))
            sql.replace(at, table.size(), copy);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(schema);
}

// Where the bench updater keeps its cache and how it is kept from running jobs.
struct CBulkBenchSetup {
    std::int32_t cacheFolderOption;
    std::int32_t keyStoredOption;  // set to 0: the passes open the database and run no job
    const char* kindFolder;        // the bulk file's folder below the cache
    const char* fileName;
};

template <class Updater>
struct CBulkBenchUpdater {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jov_bulk_bench_" + std::to_string(std::random_device{}()));
    CGlobalOptions options;
    std::unique_ptr<Updater> updater;

    CBulkBenchUpdater(const CBulkBenchSetup& setup, const std::string& bulkFile) {
        const auto cache = folder / "cache";
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(cache / setup.kindFolder);
        options.Initialize();
        SetGlobalOptions(&options);
        options.SetStringOption(22, CString(((folder / "data").wstring() + L"/").c_str()));
        options.SetStringOption(setup.cacheFolderOption, CString(cache.wstring().c_str()));
        options.SetLongOption(setup.keyStoredOption, 0);
        std::ofstream(cache / setup.kindFolder / setup.fileName) << bulkFile;
        updater = std::make_unique<Updater>();
        updater->RunPass();
        updater->RunPass();
    }
    ~CBulkBenchUpdater() {
        updater.reset();
        SetGlobalOptions(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    CVDBDatabase& Database() const { return *updater->Table(L"Bulk_Historic")->GetOwner(); }
    sqlite3* Handle() const { return Database().Kit()->Handle(); }
    void Exec(const std::string& sql) const {
        sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, nullptr);
    }
};
