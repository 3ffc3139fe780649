#include "platform/win/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace jov {
namespace {

namespace fs = std::filesystem;

fs::path FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fs::path();
}

fs::path HomeFolder() {
    fs::path home = FromEnv("HOME");
    return home.empty() ? fs::temp_directory_path() : home;
}

fs::path Ensure(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    fs::create_directories(folder, ec);
    if (ec) return {};
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return folder;
}

}  // namespace

fs::path ConfigFolder() {
    if (auto root = FromEnv("JOV_HOME"); !root.empty()) return Ensure(root / "config");
    auto xdg = FromEnv("XDG_CONFIG_HOME");
    return Ensure((xdg.empty() ? HomeFolder() / ".config" : xdg) / "jov");
}

fs::path DataFolder() {
    if (auto root = FromEnv("JOV_HOME"); !root.empty()) return Ensure(root / "data");
    auto xdg = FromEnv("XDG_DATA_HOME");
    return Ensure((xdg.empty() ? HomeFolder() / ".local" / "share" : xdg) / "jov");
}

fs::path RuntimeFolder() {
    if (auto root = FromEnv("JOV_HOME"); !root.empty()) return Ensure(root / "run");
    if (auto xdg = FromEnv("XDG_RUNTIME_DIR"); !xdg.empty()) return Ensure(xdg / "jov");
    auto data = DataFolder();
    return data.empty() ? fs::path() : Ensure(data / "run");
}

fs::path ProgramFolder() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

}  // namespace jov
