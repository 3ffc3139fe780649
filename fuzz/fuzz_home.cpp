#include "fuzz/fuzz_home.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/message_box.h"

namespace jov::fuzz {

namespace {

std::string& HomeFolder() {
    static std::string folder;
    return folder;
}

void RemoveHome() {
    std::error_code ignored;
    if (!HomeFolder().empty()) std::filesystem::remove_all(HomeFolder(), ignored);
}

}  // namespace

CGlobalOptions& FuzzHome() {
    static CGlobalOptions* options = [] {
        std::string home = (std::filesystem::temp_directory_path() / "jov-fuzz-XXXXXX").string();
        if (mkdtemp(home.data())) {
            HomeFolder() = home;
            setenv("JOV_HOME", home.c_str(), 1);
            std::atexit(RemoveHome);
        }
        jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        auto* made = new CGlobalOptions;
        made->Initialize();
        made->BuildSourceLists();
        SetGlobalOptions(made);
        return made;
    }();
    return *options;
}

}  // namespace jov::fuzz
