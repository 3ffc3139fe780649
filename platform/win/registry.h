#pragma once
// The registry: the RegXxx calls with Windows' signatures and error codes (LONG results:
// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA with the size
// needed when a buffer is too small, ERROR_NO_MORE_ITEMS at the end of an enumeration).
//
// Storage: one SQLite file per user, ConfigFolder()/"registry.sqlite" (mode 0600, WAL, every
// write one transaction), shared safely by every process of the user; when $JOV_HOME changes
// the next call uses the new file. Roots: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (a per-user
// stand-in: nothing here is machine-wide); HKEY_CLASSES_ROOT is the key Software\Classes of
// HKEY_CURRENT_USER, as Windows shows it to a user. Key and value names compare without case (the whole of
// Unicode) and keep the case they were first written with. Subkeys enumerate in name order,
// values in the order they were first written.
//
// Values are the bytes written, whatever the kind. Texts are wide: wchar_t is 4 bytes here, so
// the byte size of a REG_SZ is 4 per character (with the terminator when the writer counted it).
// A REG_SZ read into a 4-byte buffer (as an integer read does) gives its bytes when it is 4 bytes
// long and ERROR_MORE_DATA with its size otherwise, as on Windows. The ...A calls take narrow (UTF-8) names
// and convert REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data between UTF-8 and the stored wide form.
//
// Handles are checked: a handle that was closed or never given gives ERROR_INVALID_HANDLE, one
// whose key was deleted gives ERROR_KEY_DELETED. A handle opened without the access right an
// operation needs gives ERROR_ACCESS_DENIED.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

// Value kinds.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;
inline constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Options and dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
inline constexpr DWORD REG_OPTION_VOLATILE = 0x1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name element and value name, in characters.
inline constexpr DWORD REG_MAX_KEY_NAME = 255;
inline constexpr DWORD REG_MAX_VALUE_NAME = 16383;

// Creates the key and every missing key above it, or opens it. `subKey` may be empty (a new
// handle to hKey). The class, options and security attributes are accepted and not kept.
JOV_WIN_API LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                REGSAM samDesired, const void* securityAttributes, PHKEY result,
                                LPDWORD disposition);
JOV_WIN_API LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
JOV_WIN_API LONG RegCloseKey(HKEY hKey);

// `valueName` null or empty: the key's default value. With `data` null the size alone is given.
JOV_WIN_API LONG RegQueryValueEx(HKEY hKey, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                 LPDWORD dataSize);
JOV_WIN_API LONG RegSetValueEx(HKEY hKey, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                               DWORD dataSize);
JOV_WIN_API LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize);
JOV_WIN_API LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                DWORD dataSize);
JOV_WIN_API LONG RegDeleteValue(HKEY hKey, LPCWSTR valueName);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some, as Windows); an empty
// `subKey` deletes hKey's own key. A root cannot be deleted.
JOV_WIN_API LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey);
// Deletes the subkey with everything below it; a null `subKey` empties hKey's own key (its
// subkeys and values) and keeps it.
JOV_WIN_API LONG RegDeleteTree(HKEY hKey, LPCWSTR subKey);

// The index-th subkey's name; `nameSize` holds the buffer's characters (terminator included) and
// receives the name's length. A buffer too small gives ERROR_MORE_DATA with the size needed
// (terminator included). `lastWriteTime` receives the subkey's last change.
JOV_WIN_API LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                              LPWSTR keyClass, LPDWORD classSize, PFILETIME lastWriteTime);
// The index-th value: name as for RegEnumKeyEx, data as for RegQueryValueEx.
JOV_WIN_API LONG RegEnumValue(HKEY hKey, DWORD index, LPWSTR valueName, LPDWORD valueNameSize,
                              LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);

// Every change is committed when its call returns (at the end of a RegistryBatch inside one);
// flushing has nothing left to do.
JOV_WIN_API LONG RegFlushKey(HKEY hKey);

// The old forms: full access, and RegSetValue writes the REG_SZ default value of a subkey
// (created when missing).
JOV_WIN_API LONG RegCreateKey(HKEY hKey, LPCWSTR subKey, PHKEY result);
JOV_WIN_API LONG RegOpenKey(HKEY hKey, LPCWSTR subKey, PHKEY result);
JOV_WIN_API LONG RegSetValue(HKEY hKey, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD dataSize);

namespace jov {

// While one lives, the registry calls of the process (every thread's) share one transaction,
// committed when the outermost batch ends: a program that reads its many settings at start-up
// pays for one transaction instead of one per call. Other processes see the batch's changes at
// its end and wait to write meanwhile, so a batch stays short. Batches nest.
class JOV_WIN_API RegistryBatch {
  public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
};

}  // namespace jov
