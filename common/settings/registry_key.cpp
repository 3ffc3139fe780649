#include "common/settings/registry_key.h"

#include <cstring>
#include <string>

#include "platform/win/text_convert.h"

CRegistryKey::~CRegistryKey() {
    path_.Empty();
    root_ = HKEY_CURRENT_USER;
    noFlush_ = 1;
}

void CRegistryKey::CloseKey(HKEY key) {
    if (noFlush_ == 0) RegFlushKey(key);
    RegCloseKey(key);
}

int CRegistryKey::Open(const CString& path, int create) {
    if (path.IsEmpty()) {
        path_.Empty();
        return 1;
    }
    HKEY key = nullptr;
    if (create == 0) {
        lastError_ = RegOpenKeyEx(root_, path, 0, KEY_QUERY_VALUE, &key);
        if (lastError_ != ERROR_SUCCESS) return 0;
    } else {
        DWORD disposition = 0;
        if (RegCreateKeyEx(root_, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition) != ERROR_SUCCESS) {
            return 0;
        }
    }
    path_ = path;
    CloseKey(key);
    return 1;
}

template <class T>
T CRegistryKey::ReadFixed(const CString& valueName, T defaultValue) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root_, path_, 0, KEY_READ, &key) != ERROR_SUCCESS) return defaultValue;
    T value{};
    DWORD size = sizeof(T);
    const LONG result =
        RegQueryValueEx(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Any kind of value counts as long as its size is the type's.
    if (result != ERROR_SUCCESS || size != sizeof(T)) return defaultValue;
    return value;
}

int CRegistryKey::ReadInt(const CString& valueName, int defaultValue) {
    return ReadFixed<std::int32_t>(valueName, defaultValue);
}

double CRegistryKey::ReadDouble(const CString& valueName, double defaultValue) {
    return ReadFixed<double>(valueName, defaultValue);
}

CString CRegistryKey::ReadString(const CString& valueName, const CString& defaultValue) {
    HKEY key = nullptr;
    lastError_ = RegOpenKeyEx(root_, path_, 0, KEY_QUERY_VALUE, &key);
    if (lastError_ != ERROR_SUCCESS) return defaultValue;
    DWORD type = REG_NONE;
    lastError_ = RegQueryValueEx(key, valueName, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    if (lastError_ != ERROR_SUCCESS) return defaultValue;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultValue;

    lastError_ = RegOpenKeyEx(root_, path_, 0, KEY_READ, &key);
    if (lastError_ != ERROR_SUCCESS) return defaultValue;
    const std::string narrowName = jov::Utf8FromWide(valueName.str());
    char buffer[kTextBufferBytes] = {};
    DWORD size = sizeof(buffer);
    lastError_ =
        RegQueryValueExA(key, narrowName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (lastError_ != ERROR_SUCCESS) return defaultValue;
    // The value was written with its terminator; one written without it ends at its size.
    return CString(jov::WideFromUtf8(std::string(buffer, strnlen(buffer, size))));
}

template <class T>
int CRegistryKey::WriteFixed(const CString& valueName, T value) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root_, path_, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    const LONG result =
        RegSetValueEx(key, valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof(T));
    CloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryKey::WriteInt(const CString& valueName, int value) {
    return WriteFixed<std::int32_t>(valueName, value);
}

int CRegistryKey::WriteDouble(const CString& valueName, double value) {
    return WriteFixed<double>(valueName, value);
}

int CRegistryKey::WriteString(const CString& valueName, const CString& text) {
    if (text.GetLength() > kMaxWrittenCharacters) return 0;
    const std::string narrow = jov::Utf8FromWide(text.str());
    if (narrow.size() + 1 > static_cast<size_t>(kTextBufferBytes)) return 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root_, path_, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    const std::string narrowName = jov::Utf8FromWide(valueName.str());
    const LONG result =
        RegSetValueExA(key, narrowName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(narrow.c_str()),
                       static_cast<DWORD>(narrow.size() + 1));
    CloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}
