#include "platform/win/library.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

#include "platform/win/file_system.h"
#include "platform/win/folders.h"
#include "platform/win/text_convert.h"

namespace jov {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

HMODULE Open(const std::filesystem::path& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

std::filesystem::path ModuleFileOf(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname) : file;
}

std::filesystem::path SharedLibraryFileName(LPCWSTR name) {
    std::string file = std::filesystem::path(NativePath(name)).filename().string();
    std::string lower;
    for (char c : file) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Already a shared library's name ("libX.so", "libX.so.1").
    if (EndsWith(lower, ".so") || lower.find(".so.") != std::string::npos) return file;
    if (EndsWith(lower, ".dll")) file.resize(file.size() - 4);
    return "lib" + file + ".so";
}

}  // namespace jov

HMODULE LoadLibrary(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::filesystem::path given = jov::NativePath(name);
    std::filesystem::path file = jov::SharedLibraryFileName(name);
    HMODULE module = nullptr;
    if (given.has_parent_path()) {
        // A path: the mapped name in that folder, then the file exactly as named.
        module = jov::Open(given.parent_path() / file);
        if (!module) module = jov::Open(given);
    } else {
        std::filesystem::path own = jov::ProgramFolder() / file;
        std::error_code ec;
        if (std::filesystem::exists(own, ec)) module = jov::Open(own);
        if (!module) module = jov::Open(file);
    }
    SetLastError(module ? ERROR_SUCCESS : ERROR_MOD_NOT_FOUND);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!module || !procName) {
        SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, procName);
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMODULE GetModuleHandle(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::filesystem::path given = jov::NativePath(name);
    // Windows matches a bare name against the file names of the loaded modules, wherever they
    // were loaded from.
    struct Search {
        std::string wanted;
        bool byPath;
        std::string found;
    } search{given.has_parent_path() ? given.string() : jov::SharedLibraryFileName(name).string(),
             given.has_parent_path(),
             {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            std::filesystem::path loaded(info->dlpi_name);
            if (s->byPath ? loaded == std::filesystem::path(s->wanted) : loaded.filename() == s->wanted) {
                s->found = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    HMODULE module = search.found.empty() ? nullptr : dlopen(search.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The library stays loaded through the reference that loaded it.
    dlclose(module);
    SetLastError(ERROR_SUCCESS);
    return module;
}
