#include "platform/win/registry_key.h"

#include <gtest/gtest.h>

namespace {

constexpr const wchar_t* kPath = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

TEST(RegKeyTest, TypedValuesRoundTrip) {
    {
        CRegKey key;
        DWORD disposition = 0;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPath, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
        EXPECT_EQ(key.SetDWORDValue(L"XLRATE", 10), ERROR_SUCCESS);
        EXPECT_EQ(key.SetQWORDValue(L"Big", 0x1122334455667788ULL), ERROR_SUCCESS);
        EXPECT_EQ(key.SetStringValue(L"DEF_HIST_DATASOURCE", L"YAHOO 日本"), ERROR_SUCCESS);
        EXPECT_EQ(key.SetStringValue(L"Path", L"%HOME%\\jov", REG_EXPAND_SZ), ERROR_SUCCESS);
        const BYTE blob[] = {1, 0, 2, 0, 3};
        EXPECT_EQ(key.SetBinaryValue(L"Blob", blob, sizeof(blob)), ERROR_SUCCESS);
    }  // closed here

    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kPath, KEY_READ), ERROR_SUCCESS);
    DWORD dword = 0;
    EXPECT_EQ(key.QueryDWORDValue(L"xlrate", dword), ERROR_SUCCESS);
    EXPECT_EQ(dword, 10u);
    ULONGLONG qword = 0;
    EXPECT_EQ(key.QueryQWORDValue(L"Big", qword), ERROR_SUCCESS);
    EXPECT_EQ(qword, 0x1122334455667788ULL);
    CString text;
    EXPECT_EQ(key.QueryStringValue(L"DEF_HIST_DATASOURCE", text), ERROR_SUCCESS);
    EXPECT_EQ(text, CString(L"YAHOO 日本"));
    EXPECT_EQ(key.QueryStringValue(L"Path", text), ERROR_SUCCESS);
    EXPECT_EQ(text, CString(L"%HOME%\\jov"));
    BYTE blob[8] = {};
    ULONG bytes = sizeof(blob);
    EXPECT_EQ(key.QueryBinaryValue(L"Blob", blob, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, 5u);
    EXPECT_EQ(blob[4], 3);
}

TEST(RegKeyTest, TypedReadsCheckKindAndSize) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(L"Text", L"12345"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(L"Number", 7), ERROR_SUCCESS);
    DWORD dword = 99;
    EXPECT_EQ(key.QueryDWORDValue(L"Text", dword), ERROR_INVALID_DATA);
    EXPECT_EQ(dword, 99u);
    ULONGLONG qword = 0;
    EXPECT_EQ(key.QueryQWORDValue(L"Number", qword), ERROR_INVALID_DATA);
    CString text;
    EXPECT_EQ(key.QueryStringValue(L"Number", text), ERROR_INVALID_DATA);
    EXPECT_EQ(key.QueryDWORDValue(L"Missing", dword), ERROR_FILE_NOT_FOUND);

    // ATL's buffer form: characters with the terminator, the size needed when too small.
    wchar_t buffer[4];
    ULONG chars = 4;
    EXPECT_EQ(key.QueryStringValue(L"Text", buffer, &chars), ERROR_MORE_DATA);
    EXPECT_EQ(chars, 6u);
    wchar_t fits[6];
    chars = 6;
    EXPECT_EQ(key.QueryStringValue(L"Text", fits, &chars), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(fits), L"12345");

    // A text written without terminator still reads terminated.
    const wchar_t raw[] = {L'a', L'b'};
    ASSERT_EQ(RegSetValueEx(key, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw)),
              ERROR_SUCCESS);
    EXPECT_EQ(key.QueryStringValue(L"Raw", text), ERROR_SUCCESS);
    EXPECT_EQ(text, CString(L"ab"));
}

TEST(RegKeyTest, DeletesAndClosesItsHandle) {
    CRegKey root;
    ASSERT_EQ(root.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV"), ERROR_SUCCESS);
    {
        CRegKey sub;
        ASSERT_EQ(sub.Create(root, L"JOVEng1\\Settings\\Grid"), ERROR_SUCCESS);
        ASSERT_EQ(sub.SetDWORDValue(L"Width", 80), ERROR_SUCCESS);
        EXPECT_EQ(sub.DeleteValue(L"Width"), ERROR_SUCCESS);
        EXPECT_EQ(sub.DeleteValue(L"Width"), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(root.DeleteSubKey(L"JOVEng1"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(root.RecurseDeleteKey(L"JOVEng1"), ERROR_SUCCESS);
    CRegKey gone;
    EXPECT_EQ(gone.Open(root, L"JOVEng1\\Settings"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(static_cast<HKEY>(gone), nullptr);

    // The handle is closed with the object, and a moved key keeps it open.
    HKEY raw = root.m_hKey;
    CRegKey moved(std::move(root));
    EXPECT_EQ(root.m_hKey, nullptr);
    EXPECT_EQ(moved.m_hKey, raw);
    EXPECT_EQ(moved.Close(), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
}

}  // namespace
