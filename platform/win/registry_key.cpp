#include "platform/win/registry_key.h"

#include <cwchar>
#include <vector>

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept {
    if (this != &other) {
        Close();
        m_hKey = std::exchange(other.m_hKey, nullptr);
    }
    return *this;
}

LONG CRegKey::Create(HKEY parent, LPCWSTR keyName, LPWSTR keyClass, DWORD options, REGSAM samDesired,
                     const void* securityAttributes, LPDWORD disposition) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyEx(parent, keyName, 0, keyClass, options, samDesired, securityAttributes, &key,
                             disposition);
    if (rc == ERROR_SUCCESS) Attach(key);
    return rc;
}

LONG CRegKey::Open(HKEY parent, LPCWSTR keyName, REGSAM samDesired) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(parent, keyName, 0, samDesired, &key);
    if (rc == ERROR_SUCCESS) Attach(key);
    return rc;
}

LONG CRegKey::Close() {
    if (!m_hKey) return ERROR_SUCCESS;
    return RegCloseKey(std::exchange(m_hKey, nullptr));
}

void CRegKey::Attach(HKEY key) {
    Close();
    m_hKey = key;
}

LONG CRegKey::QueryFixed(LPCWSTR valueName, DWORD expectedType, void* value, DWORD size) {
    DWORD type = 0;
    DWORD got = size;
    LONG rc = RegQueryValueEx(m_hKey, valueName, nullptr, &type, static_cast<LPBYTE>(value), &got);
    if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (rc != ERROR_SUCCESS) return rc;
    return type == expectedType && got == size ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegKey::QueryDWORDValue(LPCWSTR valueName, DWORD& value) {
    DWORD read = 0;
    LONG rc = QueryFixed(valueName, REG_DWORD, &read, sizeof(read));
    if (rc == ERROR_SUCCESS) value = read;
    return rc;
}

LONG CRegKey::SetDWORDValue(LPCWSTR valueName, DWORD value) {
    return RegSetValueEx(m_hKey, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof(value));
}

LONG CRegKey::QueryQWORDValue(LPCWSTR valueName, ULONGLONG& value) {
    ULONGLONG read = 0;
    LONG rc = QueryFixed(valueName, REG_QWORD, &read, sizeof(read));
    if (rc == ERROR_SUCCESS) value = read;
    return rc;
}

LONG CRegKey::SetQWORDValue(LPCWSTR valueName, ULONGLONG value) {
    return RegSetValueEx(m_hKey, valueName, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof(value));
}

LONG CRegKey::QueryStringValue(LPCWSTR valueName, LPWSTR value, ULONG* chars) {
    if (!chars) return ERROR_INVALID_PARAMETER;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueEx(m_hKey, valueName, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // Room for the stored characters and a terminator the writer may have left out.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    rc = RegQueryValueEx(m_hKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &got);
    if (rc != ERROR_SUCCESS) return rc;
    const ULONG needed = static_cast<ULONG>(std::wcslen(text.data()) + 1);
    if (!value || *chars < needed) {
        *chars = needed;
        return value ? ERROR_MORE_DATA : ERROR_SUCCESS;
    }
    std::wmemcpy(value, text.data(), needed);
    *chars = needed;
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryStringValue(LPCWSTR valueName, CString& value) {
    ULONG chars = 0;
    LONG rc = QueryStringValue(valueName, nullptr, &chars);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<wchar_t> buffer(chars);
    rc = QueryStringValue(valueName, buffer.data(), &chars);
    if (rc == ERROR_SUCCESS) value = CString(buffer.data());
    return rc;
}

LONG CRegKey::SetStringValue(LPCWSTR valueName, LPCWSTR value, DWORD type) {
    if (!value || (type != REG_SZ && type != REG_EXPAND_SZ)) return ERROR_INVALID_PARAMETER;
    const auto size = static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t));
    return RegSetValueEx(m_hKey, valueName, 0, type, reinterpret_cast<const BYTE*>(value), size);
}

LONG CRegKey::QueryBinaryValue(LPCWSTR valueName, void* value, ULONG* bytes) {
    if (!bytes) return ERROR_INVALID_PARAMETER;
    DWORD type = 0;
    DWORD size = *bytes;
    LONG rc = RegQueryValueEx(m_hKey, valueName, nullptr, &type, static_cast<LPBYTE>(value), &size);
    *bytes = size;
    if (rc != ERROR_SUCCESS) return rc;
    return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegKey::SetBinaryValue(LPCWSTR valueName, const void* value, ULONG bytes) {
    return RegSetValueEx(m_hKey, valueName, 0, REG_BINARY, static_cast<const BYTE*>(value), bytes);
}

LONG CRegKey::DeleteValue(LPCWSTR valueName) { return RegDeleteValue(m_hKey, valueName); }

LONG CRegKey::DeleteSubKey(LPCWSTR subKey) { return RegDeleteKey(m_hKey, subKey); }

LONG CRegKey::RecurseDeleteKey(LPCWSTR subKey) {
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    return RegDeleteTree(m_hKey, subKey);
}
