#include "engine/database/framework_error.h"

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"

namespace jov::database {

void LogFrameworkFailure(const char* what, const std::exception& error) {
    AddStatusLine(kMainStatusLog, CString(L"Database: ") + CString(what) + L": " + CString(error.what()));
}

}  // namespace jov::database
