#pragma once
// A home folder of the fuzzing process's own ($JOV_HOME: registry, data folders, caches), made
// on the first call and removed when the process ends.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace jov::fuzz {

// The folder; empty when none could be made (the process then keeps its own $JOV_HOME).
inline const std::string& FuzzTemporaryHome() {
    // Never destroyed: the removal at exit still reads it.
    static const std::string* folder = [] {
        std::string home = (std::filesystem::temp_directory_path() / "jov-fuzz-XXXXXX").string();
        if (!mkdtemp(home.data())) return new std::string();
        setenv("JOV_HOME", home.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzTemporaryHome(), ignored);
        });
        return new std::string(home);
    }();
    return *folder;
}

}  // namespace jov::fuzz
