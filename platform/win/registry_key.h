#pragma once
// CRegKey: an open registry key that closes itself, with typed reads and writes, as ATL's. The
// results are the registry's error codes. A typed read of a value of another kind, or of a size
// that does not fit the type, gives ERROR_INVALID_DATA.

#include <utility>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/registry.h"

class JOV_WIN_API CRegKey {
  public:
    CRegKey() = default;
    explicit CRegKey(HKEY key) : m_hKey(key) {}
    CRegKey(CRegKey&& other) noexcept : m_hKey(std::exchange(other.m_hKey, nullptr)) {}
    CRegKey& operator=(CRegKey&& other) noexcept;
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    ~CRegKey() { Close(); }

    operator HKEY() const { return m_hKey; }

    LONG Create(HKEY parent, LPCWSTR keyName, LPWSTR keyClass = nullptr,
                DWORD options = REG_OPTION_NON_VOLATILE, REGSAM samDesired = KEY_READ | KEY_WRITE,
                const void* securityAttributes = nullptr, LPDWORD disposition = nullptr);
    LONG Open(HKEY parent, LPCWSTR keyName, REGSAM samDesired = KEY_READ | KEY_WRITE);
    LONG Close();
    void Attach(HKEY key);
    HKEY Detach() { return std::exchange(m_hKey, nullptr); }

    LONG QueryDWORDValue(LPCWSTR valueName, DWORD& value);
    LONG SetDWORDValue(LPCWSTR valueName, DWORD value);
    LONG QueryQWORDValue(LPCWSTR valueName, ULONGLONG& value);
    LONG SetQWORDValue(LPCWSTR valueName, ULONGLONG value);
    // ATL's form: `chars` holds the buffer's size in characters and receives the characters
    // used, terminator included (the size needed on ERROR_MORE_DATA). The text is terminated.
    LONG QueryStringValue(LPCWSTR valueName, LPWSTR value, ULONG* chars);
    LONG QueryStringValue(LPCWSTR valueName, CString& value);
    // REG_SZ or REG_EXPAND_SZ, written with its terminator.
    LONG SetStringValue(LPCWSTR valueName, LPCWSTR value, DWORD type = REG_SZ);
    // `bytes` holds the buffer's size and receives the size of the value.
    LONG QueryBinaryValue(LPCWSTR valueName, void* value, ULONG* bytes);
    LONG SetBinaryValue(LPCWSTR valueName, const void* value, ULONG bytes);
    LONG DeleteValue(LPCWSTR valueName);
    LONG DeleteSubKey(LPCWSTR subKey);
    LONG RecurseDeleteKey(LPCWSTR subKey);

    HKEY m_hKey = nullptr;

  private:
    LONG QueryFixed(LPCWSTR valueName, DWORD expectedType, void* value, DWORD size);
};
