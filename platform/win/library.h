#pragma once
// Libraries loaded by name at run time. A Windows library name becomes the shared library's:
// "jovXtras.dll" is libjovXtras.so; "jovXtras" and "libjovXtras.so" name the same file. A bare
// name is looked for in the program's own folder first (where the deliverables lie side by
// side), then where the dynamic loader looks. A path (with '/' or '\') is loaded from there.
// Failures set the last error: ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND.

#include <filesystem>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

using FARPROC = void (*)();

JOV_WIN_API HMODULE LoadLibrary(LPCWSTR name);
inline HMODULE LoadLibraryW(LPCWSTR name) { return LoadLibrary(name); }
// The address of an exported function or variable; cast it to its real type.
JOV_WIN_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
JOV_WIN_API BOOL FreeLibrary(HMODULE module);
// The module of a library the process has already loaded (any form of its name), or null; it
// never loads one. As on Windows the handle adds no reference: it stays valid while the library
// stays loaded.
JOV_WIN_API HMODULE GetModuleHandle(LPCWSTR name);
inline HMODULE GetModuleHandleW(LPCWSTR name) { return GetModuleHandle(name); }

namespace jov {

// The shared library file name for a Windows library name ("X.dll" -> "libX.so").
JOV_WIN_API std::filesystem::path SharedLibraryFileName(LPCWSTR name);

// The file of the program or library that holds the code or data at an address (empty when
// none does): how a library finds its own folder.
JOV_WIN_API std::filesystem::path ModuleFileOf(const void* address);

}  // namespace jov
