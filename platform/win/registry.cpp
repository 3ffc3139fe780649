#include "platform/win/registry.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/handle_table.h"
#include "platform/win/registry_store.h"
#include "platform/win/text_convert.h"

namespace jov {
namespace {

using KeyId = RegistryStore::KeyId;

// An open key: which key of which file, with the rights it was opened with.
struct OpenKey {
    KeyId id = 0;
    REGSAM access = 0;
    std::uint64_t generation = 0;
};

HandleTable<OpenKey>& Handles() {
    static HandleTable<OpenKey> table;
    return table;
}

// The key a handle stands for. `id` 0 means HKEY_CLASSES_ROOT while its key does not exist yet:
// it has no subkeys and no values.
struct Target {
    KeyId id = 0;
    REGSAM access = 0;
};

const std::vector<std::wstring> kClassesPath = {L"Software", L"Classes"};

bool IsPredefined(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
}

LONG Resolve(RegistryStore& store, HKEY key, bool createClasses, Target* target) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        target->id = key == HKEY_CURRENT_USER ? RegistryStore::kCurrentUser : RegistryStore::kLocalMachine;
        target->access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    if (key == HKEY_CLASSES_ROOT) {
        target->access = KEY_ALL_ACCESS;
        target->id = 0;
        if (createClasses) {
            bool created = false;
            return store.CreatePath(RegistryStore::kCurrentUser, kClassesPath, &target->id, &created);
        }
        LONG rc = store.FindPath(RegistryStore::kCurrentUser, kClassesPath, &target->id);
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
    }
    auto open = Handles().Get(key);
    if (!open || open->generation != store.Generation()) return ERROR_INVALID_HANDLE;
    if (!store.KeyExists(open->id)) return ERROR_KEY_DELETED;
    target->id = open->id;
    target->access = open->access;
    return ERROR_SUCCESS;
}

bool Allows(const Target& target, REGSAM right) { return (target.access & right) == right; }

// "A\B\C" as its elements. A trailing backslash is allowed; a leading one or an empty element
// is not a key path.
LONG SplitPath(LPCWSTR path, std::vector<std::wstring>* names) {
    names->clear();
    if (!path || !*path) return ERROR_SUCCESS;
    std::wstring text(path);
    if (text.front() == L'\\') return ERROR_BAD_PATHNAME;
    if (text.back() == L'\\') text.pop_back();
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L'\\', start);
        std::wstring name = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > REG_MAX_KEY_NAME) return ERROR_INVALID_PARAMETER;
        names->push_back(std::move(name));
        if (end == std::wstring::npos) return ERROR_SUCCESS;
        start = end + 1;
    }
}

std::wstring ValueName(LPCWSTR name) { return name ? std::wstring(name) : std::wstring(); }

HKEY NewHandle(KeyId id, REGSAM access, std::uint64_t generation) {
    return Handles().Add<HKEY>(OpenKey{id, access, generation});
}

// Windows' protocol for handing out bytes: size only when there is no buffer, ERROR_MORE_DATA
// with the size needed when the buffer is too small.
LONG CopyOut(const std::string& bytes, LPBYTE data, LPDWORD dataSize) {
    const auto needed = static_cast<DWORD>(bytes.size());
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!data) {
        *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, bytes.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// A name into a caller's buffer of `*size` characters (terminator included).
LONG CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    const auto needed = static_cast<DWORD>(name.size() + 1);
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = L'\0';
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

bool IsTextKind(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Stored texts are wide characters; a trailing part of a character is not text and is dropped.
std::string NarrowFromStored(const std::string& stored) {
    std::wstring wide(stored.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), stored.data(), wide.size() * sizeof(wchar_t));
    return Utf8FromWide(wide);
}

std::string StoredFromNarrow(const BYTE* data, DWORD size) {
    std::wstring wide = WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

LONG QueryValue(HKEY key, const std::wstring& name, bool narrow, LPDWORD type, LPBYTE data,
                LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        Target target;
        if (LONG rc = Resolve(store, key, false, &target); rc != ERROR_SUCCESS) return rc;
        if (!Allows(target, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        if (target.id == 0) return ERROR_FILE_NOT_FOUND;
        RegistryStore::Value value;
        if (LONG rc = store.QueryValue(target.id, name, &value); rc != ERROR_SUCCESS) return rc;
        if (type) *type = value.type;
        if (narrow && IsTextKind(value.type)) value.data = NarrowFromStored(value.data);
        return CopyOut(value.data, data, dataSize);
    });
}

LONG SetValue(HKEY key, const std::wstring& name, DWORD type, std::string bytes) {
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        Target target;
        if (LONG rc = Resolve(store, key, true, &target); rc != ERROR_SUCCESS) return rc;
        if (!Allows(target, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
        return store.SetValue(target.id, name, type, bytes);
    });
}

}  // namespace
}  // namespace jov

using jov::RegistryStore;

LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, const void*,
                    PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::wstring> names;
    if (LONG rc = jov::SplitPath(subKey, &names); rc != ERROR_SUCCESS) return rc;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, true, &target); rc != ERROR_SUCCESS) return rc;
        RegistryStore::KeyId id = 0;
        bool created = false;
        if (names.empty()) {
            id = target.id;
        } else {
            // Opening what exists needs no right on the parent; making a key does.
            LONG rc = store.FindPath(target.id, names, &id);
            if (rc == ERROR_FILE_NOT_FOUND) {
                if (!jov::Allows(target, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
                rc = store.CreatePath(target.id, names, &id, &created);
            }
            if (rc != ERROR_SUCCESS) return rc;
        }
        *result = jov::NewHandle(id, samDesired, store.Generation());
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD, REGSAM samDesired, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::vector<std::wstring> names;
    if (LONG rc = jov::SplitPath(subKey, &names); rc != ERROR_SUCCESS) return rc;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        // A handle to HKEY_CLASSES_ROOT itself needs its key.
        if (LONG rc = jov::Resolve(store, hKey, names.empty(), &target); rc != ERROR_SUCCESS) return rc;
        if (target.id == 0) return ERROR_FILE_NOT_FOUND;
        RegistryStore::KeyId id = target.id;
        if (LONG rc = store.FindPath(target.id, names, &id); rc != ERROR_SUCCESS) return rc;
        *result = jov::NewHandle(id, samDesired, store.Generation());
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY hKey) {
    if (jov::IsPredefined(hKey)) return ERROR_SUCCESS;
    return jov::Handles().Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return jov::QueryValue(hKey, jov::ValueName(valueName), false, type, data, dataSize);
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return jov::QueryValue(hKey, valueName ? jov::WideFromUtf8(valueName) : std::wstring(), true, type, data,
                           dataSize);
}

LONG RegSetValueEx(HKEY hKey, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), dataSize) : std::string();
    return jov::SetValue(hKey, jov::ValueName(valueName), type, std::move(bytes));
}

LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::string bytes;
    if (data && jov::IsTextKind(type))
        bytes = jov::StoredFromNarrow(data, dataSize);
    else if (data)
        bytes.assign(reinterpret_cast<const char*>(data), dataSize);
    return jov::SetValue(hKey, valueName ? jov::WideFromUtf8(valueName) : std::wstring(), type,
                         std::move(bytes));
}

LONG RegDeleteValue(HKEY hKey, LPCWSTR valueName) {
    std::wstring name = jov::ValueName(valueName);
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, false, &target); rc != ERROR_SUCCESS) return rc;
        if (!jov::Allows(target, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
        if (target.id == 0) return ERROR_FILE_NOT_FOUND;
        return store.DeleteValue(target.id, name);
    });
}

LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey) {
    std::vector<std::wstring> names;
    if (LONG rc = jov::SplitPath(subKey, &names); rc != ERROR_SUCCESS) return rc;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, false, &target); rc != ERROR_SUCCESS) return rc;
        if (names.empty() && jov::IsPredefined(hKey)) return ERROR_ACCESS_DENIED;
        if (target.id == 0) return ERROR_FILE_NOT_FOUND;
        RegistryStore::KeyId id = target.id;
        if (LONG rc = store.FindPath(target.id, names, &id); rc != ERROR_SUCCESS) return rc;
        return store.DeleteKey(id);
    });
}

LONG RegDeleteTree(HKEY hKey, LPCWSTR subKey) {
    std::vector<std::wstring> names;
    if (LONG rc = jov::SplitPath(subKey, &names); rc != ERROR_SUCCESS) return rc;
    const bool keepTop = subKey == nullptr;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, false, &target); rc != ERROR_SUCCESS) return rc;
        if (target.id == 0) return keepTop ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        RegistryStore::KeyId id = target.id;
        if (LONG rc = store.FindPath(target.id, names, &id); rc != ERROR_SUCCESS) return rc;
        // A root is emptied, never removed.
        const bool isRoot = id == RegistryStore::kCurrentUser || id == RegistryStore::kLocalMachine;
        if (isRoot && !keepTop && names.empty()) return ERROR_ACCESS_DENIED;
        return store.DeleteTree(id, keepTop || isRoot);
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                  LPDWORD classSize, PFILETIME lastWriteTime) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, false, &target); rc != ERROR_SUCCESS) return rc;
        if (!jov::Allows(target, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
        if (target.id == 0) return ERROR_NO_MORE_ITEMS;
        std::wstring found;
        std::int64_t modified = 0;
        if (LONG rc = store.EnumKey(target.id, index, &found, &modified); rc != ERROR_SUCCESS) return rc;
        if (LONG rc = jov::CopyName(found, name, nameSize); rc != ERROR_SUCCESS) return rc;
        // Keys carry no class here: an empty one.
        if (keyClass && classSize && *classSize > 0) keyClass[0] = L'\0';
        if (classSize) *classSize = 0;
        if (lastWriteTime) {
            auto value = static_cast<std::uint64_t>(modified);
            *lastWriteTime =
                FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
        }
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY hKey, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize) {
    if (!valueName || !valueNameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        if (LONG rc = jov::Resolve(store, hKey, false, &target); rc != ERROR_SUCCESS) return rc;
        if (!jov::Allows(target, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        if (target.id == 0) return ERROR_NO_MORE_ITEMS;
        RegistryStore::Value value;
        if (LONG rc = store.EnumValue(target.id, index, &value); rc != ERROR_SUCCESS) return rc;
        if (type) *type = value.type;
        LONG nameResult = jov::CopyName(value.name, valueName, valueNameSize);
        LONG dataResult = jov::CopyOut(value.data, data, dataSize);
        return nameResult != ERROR_SUCCESS ? nameResult : dataResult;
    });
}

LONG RegFlushKey(HKEY hKey) {
    return RegistryStore::Instance().Run([&](RegistryStore& store) -> LONG {
        jov::Target target;
        return jov::Resolve(store, hKey, false, &target);
    });
}

LONG RegCreateKey(HKEY hKey, LPCWSTR subKey, PHKEY result) {
    return RegCreateKeyEx(hKey, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                          nullptr);
}

LONG RegOpenKey(HKEY hKey, LPCWSTR subKey, PHKEY result) {
    return RegOpenKeyEx(hKey, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegSetValue(HKEY hKey, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD) {
    if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    if (LONG rc = RegCreateKey(hKey, subKey, &key); rc != ERROR_SUCCESS) return rc;
    // The text with its terminator, whatever size the caller gave, as Windows writes it.
    const auto size = static_cast<DWORD>((std::wcslen(data) + 1) * sizeof(wchar_t));
    LONG rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc;
}

namespace jov {

RegistryBatch::RegistryBatch() { RegistryStore::Instance().BeginBatch(); }

RegistryBatch::~RegistryBatch() { RegistryStore::Instance().EndBatch(); }

}  // namespace jov
