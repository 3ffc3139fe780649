#include "engine/database/framework_error.h"

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/database/kit/full_disk_folders.h"
#include "engine/database/kit/kit_error.h"
#include "platform/win/text_convert.h"

namespace jov::database {

namespace {

// A full disk is told once for its folder, as the kit notes it (LogFrameworkFailure leaves its
// errors untold).
const bool kFullDisksTold = [] {
    kit::FullDiskFolders::Instance().SetTeller([](const std::string& folder) {
        AddStatusLine(kMainStatusLog, CString(L"Database: the disk is full: nothing more can be stored in ") +
                                          CString(jov::WideFromUtf8(folder).c_str()) +
                                          L" until there is room");
    });
    return true;
}();

}  // namespace

void LogFrameworkFailure(const char* what, const std::exception& error) {
    // While the disk is full every write fails; its folder was told when it filled.
    if (const auto* kitError = dynamic_cast<const kit::KitError*>(&error); kitError && kitError->IsDiskFull())
        return;
    AddStatusLine(kMainStatusLog, CString(L"Database: ") + CString(what) + L": " + CString(error.what()));
}

}  // namespace jov::database
