#include "platform/win/damaged_file.h"

#include <cstdio>
#include <string>

#include "platform/win/clock.h"

namespace jov {
namespace {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// "<file>.damaged-<UTC time>", with a count added when that name or a companion of it is taken.
fs::path KeptName(const fs::path& file) {
    const SYSTEMTIME t = ToSystemTime(Clock::UtcNow());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02uT%02u%02u%02uZ", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    const std::string base = file.string() + ".damaged-" + stamp;
    auto taken = [](const fs::path& name) {
        std::error_code ec;
        if (fs::exists(name, ec)) return true;
        for (const char* suffix : kCompanions)
            if (fs::exists(WithSuffix(name, suffix), ec)) return true;
        return false;
    };
    fs::path name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool MoveIfPresent(const fs::path& from, const fs::path& to, std::error_code& error) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return true;
    fs::rename(from, to, error);
    return !error;
}

}  // namespace

fs::path MoveDamagedFileAside(const fs::path& file, std::error_code& error) {
    error.clear();
    const fs::path kept = KeptName(file);
    // The companions go first: a main file without them is never read with the damaged
    // file's journal by a later open.
    for (const char* suffix : kCompanions)
        if (!MoveIfPresent(WithSuffix(file, suffix), WithSuffix(kept, suffix), error)) return fs::path();
    if (!MoveIfPresent(file, kept, error)) return fs::path();
    return kept;
}

}  // namespace jov
