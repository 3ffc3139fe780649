#pragma once
// The EODHD updater's database in the test's home, handed out by a fresh options store as the
// running engine does, so that the historical answers find its tables.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/settings/global_options.h"
#include "tests/support/test_home.h"

namespace jov::historic::test {

class EODHDUpdaterDatabase {
  public:
    EODHDUpdaterDatabase() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        database_ = std::make_unique<CEODHDDatabaseTables>(
            CString((jov::test::TestHome() / "h2_eodhd2").string()), 4, 1031);
        options_.SetUpdaterTables(database_.get());
    }
    ~EODHDUpdaterDatabase() {
        options_.SetUpdaterTables(nullptr);
        SetGlobalOptions(nullptr);
    }
    CGlobalOptions& Options() { return options_; }
    CEODHDDatabaseTables& Tables() { return *database_; }

    static std::string ReadAnswer(const char* name) {
        std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    CGlobalOptions options_;
    std::unique_ptr<CEODHDDatabaseTables> database_;
};

}  // namespace jov::historic::test
