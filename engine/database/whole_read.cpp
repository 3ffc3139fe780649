#include "engine/database/whole_read.h"

#include "engine/database/kit/kit_database.h"

namespace jov::database {

std::string FirstDamage(sqlite3* handle, bool* finished) {
    sqlite3_stmt* check = nullptr;
    std::string problem;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        const std::string result = text ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") problem = result.empty() ? std::string("the check found it damaged") : result;
    } else if (kit::KitDatabase::IsDamageCode(rc)) {
        problem = sqlite3_errmsg(handle);
    }
    if (finished) *finished = rc == SQLITE_ROW || !problem.empty();
    sqlite3_finalize(check);
    return problem;
}

}  // namespace jov::database
