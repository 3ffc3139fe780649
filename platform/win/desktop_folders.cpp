#include "platform/win/desktop_folders.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

extern char** environ;

namespace jov {
namespace {

namespace fs = std::filesystem;

struct DesktopFolder {
    const char* variable;  // the desktop's name for the folder
    const char* kept;      // where the user's own value is kept while ours is in force
    const char* below;     // the folder below $JOV_HOME
};

constexpr DesktopFolder kFolders[] = {
    {"XDG_DATA_HOME", "JOV_USER_XDG_DATA_HOME", "share"},
    {"XDG_CACHE_HOME", "JOV_USER_XDG_CACHE_HOME", "cache"},
};

// "NAME=" of an environment entry, or the whole entry when it has no '='.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

void KeepDesktopFilesUnderRoot() {
    const char* root = std::getenv("JOV_HOME");
    if (!root || !*root) return;
    std::error_code error;
    // The desktop's folders are absolute paths, whatever directory a program starts in.
    const fs::path base = fs::absolute(root, error);
    if (error) return;
    for (const DesktopFolder& folder : kFolders) {
        const fs::path path = base / folder.below;
        fs::create_directories(path, error);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
        // A program we started has the user's value already: it is not taken from our own.
        if (!std::getenv(folder.kept)) {
            const char* users = std::getenv(folder.variable);
            setenv(folder.kept, users ? users : "", 1);
        }
        setenv(folder.variable, path.c_str(), 1);
    }
}

std::vector<std::string> UserProgramEnvironment() {
    std::vector<std::string> entries;
    for (char** each = environ; each && *each; ++each) {
        const std::string_view name = NameOf(*each);
        bool ours = false;
        for (const DesktopFolder& folder : kFolders)
            ours = ours || (std::getenv(folder.kept) && name == folder.variable) || name == folder.kept;
        if (!ours) entries.emplace_back(*each);
    }
    for (const DesktopFolder& folder : kFolders) {
        const char* users = std::getenv(folder.kept);
        if (users && *users) entries.push_back(std::string(folder.variable) + "=" + users);
    }
    return entries;
}

}  // namespace jov
