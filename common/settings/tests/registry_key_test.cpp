#include "common/settings/registry_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/settings_registry.h"
#include "tests/support/cstring_print.h"

namespace {

const CString kSettingsPath = CString(kEngineRegistryPrefix) + kSettingsSection;

bool KeyExists(const CString& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Writes a value as another program would, with its own kind and bytes.
void SetRaw(const CString& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void SetRawNarrowText(const char* name, const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

CRegistryKey OpenedSettingsKey() {
    CRegistryKey key;
    EXPECT_EQ(key.Open(kSettingsPath, 1), 1);
    return key;
}

TEST(CRegistryKey, StartsOnTheCurrentUserWithNoPath) {
    CRegistryKey key;
    EXPECT_EQ(key.GetRoot(), HKEY_CURRENT_USER);
    EXPECT_EQ(key.GetPath(), L"");
    EXPECT_EQ(key.GetLastError(), 0);
}

TEST(CRegistryKey, OpenChecksTheKeyAndCreatesItOnlyWhenAsked) {
    CRegistryKey key;
    EXPECT_EQ(key.Open(L"", 0), 1) << "an empty path needs no registry";
    EXPECT_EQ(key.Open(kSettingsPath, 0), 0);
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(KeyExists(kSettingsPath));
    EXPECT_EQ(key.Open(kSettingsPath, 1), 1);
    EXPECT_EQ(key.GetPath(), kSettingsPath);
    EXPECT_TRUE(KeyExists(kSettingsPath));
    CRegistryKey again;
    EXPECT_EQ(again.Open(kSettingsPath, 0), 1);
}

TEST(CRegistryKey, IntegersAndDoublesAreFixedSizeBinaryValues) {
    CRegistryKey key = OpenedSettingsKey();
    EXPECT_EQ(key.ReadInt(L"MISSING", -7), -7);
    EXPECT_EQ(key.WriteInt(L"CALC_RSI", -123456), 1);
    EXPECT_EQ(key.ReadInt(L"CALC_RSI", 0), -123456);
    EXPECT_EQ(key.WriteDouble(L"RATE", 1.25), 1);
    EXPECT_EQ(key.ReadDouble(L"RATE", 0), 1.25);

    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_READ, &raw), ERROR_SUCCESS);
    DWORD type = REG_NONE, size = 0;
    ASSERT_EQ(RegQueryValueEx(raw, L"CALC_RSI", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 4u);
    RegCloseKey(raw);

    const DWORD dword = 42;
    SetRaw(L"FROM_DWORD", REG_DWORD, &dword, sizeof(dword));
    EXPECT_EQ(key.ReadInt(L"FROM_DWORD", 0), 42) << "any 4-byte value reads";
    const ULONGLONG qword = 42;
    SetRaw(L"FROM_QWORD", REG_QWORD, &qword, sizeof(qword));
    EXPECT_EQ(key.ReadInt(L"FROM_QWORD", -1), -1) << "8 bytes are not an integer";
    EXPECT_EQ(key.ReadDouble(L"CALC_RSI", 9.5), 9.5) << "4 bytes are not a double";
    const BYTE two[2] = {1, 2};
    SetRaw(L"SHORT", REG_BINARY, two, sizeof(two));
    EXPECT_EQ(key.ReadInt(L"SHORT", 3), 3);
}

TEST(CRegistryKey, WritesNeedTheKeyToExist) {
    CRegistryKey stale = OpenedSettingsKey();
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, CString(kEngineRegistryPrefix), 0, KEY_ALL_ACCESS, &root),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(root, kSettingsSection), ERROR_SUCCESS);
    RegCloseKey(root);
    EXPECT_EQ(stale.WriteInt(L"X", 1), 0);
    EXPECT_EQ(stale.WriteString(L"X", L"y"), 0);
    EXPECT_EQ(stale.WriteDouble(L"X", 1.0), 0);
    EXPECT_FALSE(KeyExists(kSettingsPath)) << "writes create no key";
}

TEST(CRegistryKey, TextsUpTo2540CharactersAreWritten) {
    CRegistryKey key = OpenedSettingsKey();
    const CString longest(L'a', 2540);
    EXPECT_EQ(key.WriteString(L"TEXT", longest), 1);
    EXPECT_EQ(key.ReadString(L"TEXT", L"default"), longest);
    EXPECT_EQ(key.WriteString(L"TEXT", CString(L'b', 2541)), 0);
    EXPECT_EQ(key.ReadString(L"TEXT", L"default"), longest) << "the previous value stays";

    // 2540 characters whose narrow form needs 2549 bytes fit; 2550 bytes do not.
    const CString nine = CString(L'\u00e9', 9) + CString(L'c', 2531);
    EXPECT_EQ(key.WriteString(L"WIDE", nine), 1);
    EXPECT_EQ(key.ReadString(L"WIDE", L""), nine);
    EXPECT_EQ(key.WriteString(L"WIDE", CString(L'\u00e9', 10) + CString(L'c', 2530)), 0);
    EXPECT_EQ(key.ReadString(L"WIDE", L""), nine);

    EXPECT_EQ(key.WriteString(L"EMPTY", L""), 1);
    EXPECT_EQ(key.ReadString(L"EMPTY", L"default"), L"");
}

TEST(CRegistryKey, TextsReadUpTo2549Bytes) {
    CRegistryKey key = OpenedSettingsKey();
    SetRawNarrowText("B2549", std::string(2549, 'z'));
    EXPECT_EQ(key.ReadString(L"B2549", L"default"), CString(L'z', 2549));
    SetRawNarrowText("B2550", std::string(2550, 'z'));
    EXPECT_EQ(key.ReadString(L"B2550", L"default"), L"default");
    EXPECT_EQ(key.ReadString(L"MISSING", L"default"), L"default");
    EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);

    const DWORD dword = 5;
    SetRaw(L"NUMBER", REG_DWORD, &dword, sizeof(dword));
    EXPECT_EQ(key.ReadString(L"NUMBER", L"default"), L"default") << "not a text";
    const CString expand = L"%HOME%\\x";
    SetRaw(L"EXPAND", REG_EXPAND_SZ, expand.GetString(),
           static_cast<DWORD>((expand.GetLength() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(key.ReadString(L"EXPAND", L""), expand);
    EXPECT_EQ(key.WriteString(L"NAME \u00e9", L"\u6771\u4eac"), 1);
    EXPECT_EQ(key.ReadString(L"NAME \u00e9", L""), L"\u6771\u4eac");
}

TEST(SettingsRegistry, ReadsCreateNothingAndWritesCreateTheKey) {
    const CString prefix = kEngineRegistryPrefix;
    EXPECT_EQ(CreateSettingsKey(prefix, kSettingsSection, 0), nullptr);
    EXPECT_EQ(ReadRegistryString(prefix, kSettingsSection, L"DEF_DATASOURCE", L"YAHOO"), L"YAHOO");
    EXPECT_EQ(ReadRegistryInt(prefix, kSettingsSection, L"XLUPDATEFREQUENCY", 5), 5);
    EXPECT_FALSE(KeyExists(kSettingsPath));

    EXPECT_TRUE(WriteRegistryInt(prefix, kSettingsSection, L"XLUPDATEFREQUENCY", 2));
    EXPECT_TRUE(KeyExists(kSettingsPath));
    EXPECT_EQ(ReadRegistryInt(prefix, kSettingsSection, L"XLUPDATEFREQUENCY", 5), 2);
    EXPECT_TRUE(WriteRegistryString(prefix, kSettingsSection, L"DEF_DATASOURCE", L"IQFEED"));
    EXPECT_EQ(ReadRegistryString(prefix, kSettingsSection, L"DEF_DATASOURCE", L"YAHOO"), L"IQFEED");
    EXPECT_FALSE(WriteRegistryString(prefix, kSettingsSection, L"DEF_DATASOURCE", CString(L'x', 2541)));
    EXPECT_EQ(ReadRegistryString(prefix, kSettingsSection, L"DEF_DATASOURCE", L"YAHOO"), L"IQFEED");

    auto key = CreateSettingsKey(prefix, kSettingsSection, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetPath(), L"Software\\Vantrell JOV\\JOVEng1\\Settings");
}

}  // namespace
