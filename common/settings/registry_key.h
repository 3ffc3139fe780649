#pragma once
// CRegistryKey: where a registry key is (root and path), not an open handle. Every read or write
// opens the key, does one operation and closes it again, so a key object holds no handle between
// calls and may be kept and used from any thread (one at a time).
//
// Values have fixed forms that every program of the system reads back the same: integers as
// 4-byte and doubles as 8-byte REG_BINARY values (any value of exactly that size reads), texts
// as REG_SZ in the narrow code page (UTF-8), at most 2540 characters written and 2549 bytes read.

#include "platform/win/cstring.h"
#include "platform/win/registry.h"

class CRegistryKey {
  public:
    static constexpr int kMaxWrittenCharacters = 2540;
    static constexpr int kTextBufferBytes = 2550;  // the narrow text and its terminator

    CRegistryKey() = default;
    ~CRegistryKey();

    // Checks that the key can be reached (create 0: opened for queries; create 1: created when
    // missing) and remembers the path; 1 on success, 0 on failure. An empty path succeeds at
    // once without touching the registry.
    int Open(const CString& path, int create);

    // The caller's default for a missing key or value, or one of another size or kind.
    int ReadInt(const CString& valueName, int defaultValue);
    double ReadDouble(const CString& valueName, double defaultValue);
    CString ReadString(const CString& valueName, const CString& defaultValue);

    // 1 when the value was set, 0 when the key is missing or the value refused (a text of more
    // than 2540 characters, or whose narrow form does not fit 2549 bytes, is not written).
    int WriteInt(const CString& valueName, int value);
    int WriteDouble(const CString& valueName, double value);
    int WriteString(const CString& valueName, const CString& text);

    LONG GetLastError() const { return lastError_; }
    HKEY GetRoot() const { return root_; }
    void SetRoot(HKEY root) { root_ = root; }
    const CString& GetPath() const { return path_; }
    // While 0, Open and every write flush the key before closing it.
    void SetNoFlush(int noFlush) { noFlush_ = noFlush; }

  private:
    template <class T>
    T ReadFixed(const CString& valueName, T defaultValue);
    template <class T>
    int WriteFixed(const CString& valueName, T value);
    void CloseKey(HKEY key);

    LONG lastError_ = 0;
    HKEY root_ = HKEY_CURRENT_USER;
    int noFlush_ = 1;
    CString path_;
};
