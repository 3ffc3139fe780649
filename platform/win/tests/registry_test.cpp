#include "platform/win/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/folders.h"
#include "tests/support/test_home.h"

namespace {

// Bytes of a wide text as RegSetValueEx takes them, terminator included.
std::vector<BYTE> TextBytes(const std::wstring& text, bool terminator = true) {
    size_t chars = text.size() + (terminator ? 1 : 0);
    std::vector<BYTE> bytes(chars * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

template <typename T>
std::vector<BYTE> RawBytes(T value) {
    std::vector<BYTE> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        if (key_) RegCloseKey(key_);
    }

    LONG Set(LPCWSTR name, DWORD type, const std::vector<BYTE>& bytes) {
        return RegSetValueEx(key_, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    }

    // The value's kind and bytes, read with the size protocol.
    LONG Get(HKEY key, LPCWSTR name, DWORD* type, std::vector<BYTE>* bytes) {
        DWORD size = 0;
        LONG rc = RegQueryValueEx(key, name, nullptr, type, nullptr, &size);
        if (rc != ERROR_SUCCESS) return rc;
        bytes->assign(size, 0);
        return RegQueryValueEx(key, name, nullptr, type, bytes->data(), &size);
    }

    std::vector<std::wstring> SubkeyNames(HKEY key) {
        std::vector<std::wstring> names;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD size = 256;
            LONG rc = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(rc, ERROR_SUCCESS);
            if (rc != ERROR_SUCCESS) break;
            names.emplace_back(name, size);
        }
        return names;
    }

    std::vector<std::wstring> ValueNames(HKEY key) {
        std::vector<std::wstring> names;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD size = 256;
            LONG rc = RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(rc, ERROR_SUCCESS);
            if (rc != ERROR_SUCCESS) break;
            names.emplace_back(name, size);
        }
        return names;
    }

    HKEY key_ = nullptr;
};

TEST_F(RegistryTest, ValuesRoundTripByKind) {
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
    } cases[] = {
        {L"Text", REG_SZ, TextBytes(L"Café 日本")},
        {L"TextWithoutEnd", REG_SZ, TextBytes(L"abc", false)},
        {L"Expand", REG_EXPAND_SZ, TextBytes(L"%HOME%\\x")},
        {L"Multi", REG_MULTI_SZ, TextBytes(std::wstring(L"one\0two\0", 8))},
        {L"Binary", REG_BINARY, {0x00, 0xFF, 0x00, 0x7F, 0x80}},
        {L"EmptyBinary", REG_BINARY, {}},
        {L"Int", REG_BINARY, RawBytes<std::int32_t>(-123456)},
        {L"Double", REG_BINARY, RawBytes<double>(3.25)},
        {L"Dword", REG_DWORD, RawBytes<DWORD>(0xDEADBEEF)},
        {L"Qword", REG_QWORD, RawBytes<ULONGLONG>(0x0123456789ABCDEFULL)},
        {L"None", REG_NONE, {1, 2, 3}},
        {L"", REG_SZ, TextBytes(L"default value")},
    };
    for (const auto& c : cases) ASSERT_EQ(Set(c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;

    // Read through a second handle to the same key.
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, KEY_READ, &other),
              ERROR_SUCCESS);
    for (const auto& c : cases) {
        DWORD type = 99;
        std::vector<BYTE> bytes;
        ASSERT_EQ(Get(other, c.name, &type, &bytes), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    // A null name is the default value too.
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_EQ(Get(other, nullptr, &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, TextBytes(L"default value"));

    // Writing again replaces kind and bytes.
    ASSERT_EQ(Set(L"Dword", REG_SZ, TextBytes(L"now text")), ERROR_SUCCESS);
    ASSERT_EQ(Get(other, L"Dword", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, TextBytes(L"now text"));
    RegCloseKey(other);
}

TEST_F(RegistryTest, MoreDataProtocol) {
    ASSERT_EQ(Set(L"Text", REG_SZ, TextBytes(L"12")), ERROR_SUCCESS);  // 3 wide characters: 12 bytes

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(key_, L"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    // An integer read: 4 bytes are too few for this text; the size needed comes back.
    BYTE four[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    size = sizeof(four);
    type = 0;
    EXPECT_EQ(RegQueryValueEx(key_, L"Text", nullptr, &type, four, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    // A text of exactly 4 bytes (one wide character, no terminator) fits and gives its bytes.
    ASSERT_EQ(Set(L"One", REG_SZ, TextBytes(L"7", false)), ERROR_SUCCESS);
    size = sizeof(four);
    EXPECT_EQ(RegQueryValueEx(key_, L"One", nullptr, &type, four, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    wchar_t seven = 0;
    std::memcpy(&seven, four, 4);
    EXPECT_EQ(seven, L'7');

    // A larger buffer: the size becomes the value's.
    BYTE big[64];
    size = sizeof(big);
    EXPECT_EQ(RegQueryValueEx(key_, L"Text", nullptr, nullptr, big, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(big)), L"12");

    // A buffer without a size is a caller's mistake.
    EXPECT_EQ(RegQueryValueEx(key_, L"Text", nullptr, nullptr, big, nullptr), ERROR_INVALID_PARAMETER);
    // A missing value.
    size = sizeof(big);
    EXPECT_EQ(RegQueryValueEx(key_, L"Missing", nullptr, nullptr, big, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Nobody\\Here", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegDeleteValue(key_, L"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key_, L"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(key_, L"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\\\Vantrell JOV", 0, KEY_READ, &key),
              ERROR_BAD_PATHNAME);
    // A trailing backslash names the same key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The machine root is separate from the user's.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Software\\Vantrell JOV", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheFirstCase) {
    struct Case {
        const wchar_t* written;
        const wchar_t* asked;
    } cases[] = {
        {L"Software\\Vantrell JOV", L"SOFTWARE\\vantrell jov"},
        {L"Software\\Café", L"software\\CAFÉ"},
        {L"Software\\Ünïcödé ΣΊΣΥΦΟΣ", L"SOFTWARE\\üNÏCÖDÉ σίσυφοσ"},
    };
    for (const auto& c : cases) {
        HKEY written = nullptr, asked = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, c.written, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &written, &disposition),
                  ERROR_SUCCESS);
        DWORD mark = 42;
        ASSERT_EQ(RegSetValueEx(written, L"Mark", 0, REG_DWORD, reinterpret_cast<BYTE*>(&mark), 4),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, c.asked, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &asked,
                                 &disposition),
                  ERROR_SUCCESS)
            << "asked " << jov::test::TestHome();
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
        DWORD read = 0, size = 4;
        EXPECT_EQ(RegQueryValueEx(asked, L"MARK", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(read, 42u);
        RegCloseKey(written);
        RegCloseKey(asked);
    }
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
    std::vector<std::wstring> names = SubkeyNames(software);
    // Ordered by the upper-cased names' character codes, as Windows orders them: 'Ü' after 'V'.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Café", L"Vantrell JOV", L"Ünïcödé ΣΊΣΥΦΟΣ"}));
    RegCloseKey(software);

    // Value names: a write under another case replaces the value and keeps the first name.
    ASSERT_EQ(Set(L"Speed", REG_DWORD, RawBytes<DWORD>(1)), ERROR_SUCCESS);
    ASSERT_EQ(Set(L"SPEED", REG_DWORD, RawBytes<DWORD>(2)), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key_), std::vector<std::wstring>{L"Speed"});
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_EQ(Get(key_, L"speed", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, RawBytes<DWORD>(2));
}

TEST_F(RegistryTest, EnumerationOrderIsStable) {
    for (const wchar_t* name : {L"delta", L"Alpha", L"charlie", L"Bravo"}) {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKey(key_, name, &sub), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    // Subkeys in name order, without case.
    const std::vector<std::wstring> keys = {L"Alpha", L"Bravo", L"charlie", L"delta"};
    EXPECT_EQ(SubkeyNames(key_), keys);

    // Values in the order of first writing; rewriting keeps the place.
    for (const wchar_t* name : {L"zeta", L"Eta", L"theta"})
        ASSERT_EQ(Set(name, REG_DWORD, RawBytes<DWORD>(1)), 0);
    ASSERT_EQ(Set(L"ZETA", REG_DWORD, RawBytes<DWORD>(5)), ERROR_SUCCESS);
    const std::vector<std::wstring> values = {L"zeta", L"Eta", L"theta"};
    EXPECT_EQ(ValueNames(key_), values);
    ASSERT_EQ(RegDeleteValue(key_, L"eta"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key_), (std::vector<std::wstring>{L"zeta", L"theta"}));

    // The same order again, and from another handle.
    EXPECT_EQ(SubkeyNames(key_), keys);

    // A name buffer too small: ERROR_MORE_DATA with the characters needed.
    wchar_t small[3];
    DWORD size = 3;
    EXPECT_EQ(RegEnumKeyEx(key_, 0, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // Value data through the enumeration, with the same size protocol.
    wchar_t name[32];
    DWORD nameSize = 32, type = 0, dataSize = 2;
    BYTE data[8];
    EXPECT_EQ(RegEnumValue(key_, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 4u);
    nameSize = 32;
    dataSize = 8;
    ASSERT_EQ(RegEnumValue(key_, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"zeta");
    EXPECT_EQ(nameSize, 4u);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(std::vector<BYTE>(data, data + dataSize), RawBytes<DWORD>(5));
    nameSize = 32;
    EXPECT_EQ(RegEnumValue(key_, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeRemovesThem) {
    HKEY deep = nullptr;
    ASSERT_EQ(RegCreateKey(key_, L"Tree\\Branch\\Leaf", &deep), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(deep, L"v", 0, REG_BINARY, reinterpret_cast<const BYTE*>("x"), 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKey(key_, L"Tree"), ERROR_ACCESS_DENIED);
    HKEY tree = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key_, L"TREE", 0, KEY_READ, &tree), ERROR_SUCCESS);
    RegCloseKey(tree);

    // A key without subkeys goes, values and all.
    ASSERT_EQ(RegDeleteKey(key_, L"Tree\\Branch\\Leaf"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(deep, L"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(deep);

    ASSERT_EQ(RegCreateKey(key_, L"Tree\\Branch\\Leaf", &deep), ERROR_SUCCESS);
    RegCloseKey(deep);
    ASSERT_EQ(RegDeleteTree(key_, L"tree"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(key_, L"Tree", 0, KEY_READ, &tree), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(key_, L"Tree\\Branch\\Leaf", 0, KEY_READ, &tree), ERROR_FILE_NOT_FOUND);

    // A null subkey empties the key itself and keeps it.
    ASSERT_EQ(RegCreateKey(key_, L"A\\B", &deep), ERROR_SUCCESS);
    RegCloseKey(deep);
    ASSERT_EQ(Set(L"kept?", REG_DWORD, RawBytes<DWORD>(1)), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(key_, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(key_).empty());
    EXPECT_TRUE(ValueNames(key_).empty());
    EXPECT_EQ(Set(L"again", REG_DWORD, RawBytes<DWORD>(1)), ERROR_SUCCESS);

    // Roots stay.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, L""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, HandlesAreCheckedForLifeAndRights) {
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    DWORD v = 1;
    EXPECT_EQ(RegSetValueEx(readOnly, L"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              ERROR_ACCESS_DENIED);
    HKEY queryOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, KEY_SET_VALUE, &queryOnly),
              ERROR_SUCCESS);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueEx(queryOnly, L"x", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              ERROR_ACCESS_DENIED);
    RegCloseKey(queryOnly);

    ASSERT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(readOnly, L"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ClassesRootIsTheUsersSoftwareClasses) {
    HKEY cls = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, L"jov2Bridge.Bridge", 0, KEY_READ, &cls), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, L"jov2Bridge.Bridge\\CLSID", REG_SZ, L"{1234}", 0),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Classes\\JOV2BRIDGE.BRIDGE\\clsid", 0, KEY_READ, &cls),
        ERROR_SUCCESS);
    wchar_t text[16];
    DWORD size = sizeof(text);
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(cls, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::wstring(text), L"{1234}");
    EXPECT_EQ(size, 7 * sizeof(wchar_t));
    RegCloseKey(cls);
}

TEST_F(RegistryTest, NarrowCallsConvertTexts) {
    const char* text = "Café";
    ASSERT_EQ(RegSetValueExA(key_, "Narrow", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 6),
              ERROR_SUCCESS);
    // Stored as wide characters with the terminator written.
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_EQ(Get(key_, L"narrow", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, TextBytes(L"Café"));

    // Read narrow: UTF-8 bytes with the terminator, sizes in bytes of that form.
    char buffer[16];
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(key_, "NARROW", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof(buffer);
    ASSERT_EQ(RegQueryValueExA(key_, "Narrow", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(buffer, "Café");
    // Binary values pass unchanged.
    std::int32_t n = -5, back = 0;
    ASSERT_EQ(RegSetValueExA(key_, "N", 0, REG_BINARY, reinterpret_cast<BYTE*>(&n), 4), ERROR_SUCCESS);
    size = 4;
    ASSERT_EQ(RegQueryValueExA(key_, "N", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(back, -5);
}

TEST_F(RegistryTest, FileIsPrivateAndFollowsTheHomeFolder) {
    auto file = jov::ConfigFolder() / "registry.sqlite";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(Set(L"Here", REG_DWORD, RawBytes<DWORD>(1)), ERROR_SUCCESS);

    // Another home: another registry, and handles of the old one are stale.
    auto other = jov::test::TestHome() / "other";
    std::string saved = std::getenv("JOV_HOME");
    setenv("JOV_HOME", other.c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key_, L"Here", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(std::filesystem::exists(other / "config" / "registry.sqlite"));

    setenv("JOV_HOME", saved.c_str(), 1);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, L"Here", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// What another process sees of the value (through a connection of its own): the DWORD, or -1
// when the value is not there.
long long DwordSeenElsewhere(const std::filesystem::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    long long seen = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT data FROM reg_values WHERE name = ?", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_bytes(s, 0) == 4) {
                DWORD value = 0;
                std::memcpy(&value, sqlite3_column_blob(s, 0), 4);
                seen = value;
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return seen;
}

// A batch groups the calls into one transaction: its changes are read back inside it, others see
// them when the outermost batch ends, and a refused change leaves the batch's others in place.
TEST_F(RegistryTest, BatchCommitsItsChangesTogetherAtTheOutermostEnd) {
    auto file = jov::ConfigFolder() / "registry.sqlite";
    {
        jov::RegistryBatch outer;
        ASSERT_EQ(Set(L"First", REG_DWORD, RawBytes<DWORD>(11)), ERROR_SUCCESS);
        {
            jov::RegistryBatch inner;
            HKEY child = nullptr;
            ASSERT_EQ(RegCreateKeyEx(key_, L"Child\\Grandchild", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                     &child, nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(child);
            EXPECT_EQ(RegDeleteKey(key_, L"Child"), ERROR_ACCESS_DENIED);
            ASSERT_EQ(Set(L"Second", REG_DWORD, RawBytes<DWORD>(22)), ERROR_SUCCESS);
        }
        DWORD type = 0;
        std::vector<BYTE> bytes;
        ASSERT_EQ(Get(key_, L"Second", &type, &bytes), ERROR_SUCCESS);
        EXPECT_EQ(bytes, RawBytes<DWORD>(22));
        EXPECT_EQ(DwordSeenElsewhere(file, "First"), -1);
        EXPECT_EQ(DwordSeenElsewhere(file, "Second"), -1);
    }
    EXPECT_EQ(DwordSeenElsewhere(file, "First"), 11);
    EXPECT_EQ(DwordSeenElsewhere(file, "Second"), 22);
    EXPECT_EQ(SubkeyNames(key_), std::vector<std::wstring>{L"Child"});
}

// The home changing inside a batch: what was written to the old file is kept there, and the
// calls on the new file go on as single transactions.
TEST_F(RegistryTest, BatchKeepsItsChangesWhenTheHomeChangesInside) {
    auto file = jov::ConfigFolder() / "registry.sqlite";
    auto other = jov::test::TestHome() / "other";
    std::string saved = std::getenv("JOV_HOME");
    {
        jov::RegistryBatch batch;
        ASSERT_EQ(Set(L"Before", REG_DWORD, RawBytes<DWORD>(5)), ERROR_SUCCESS);
        setenv("JOV_HOME", other.c_str(), 1);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\Test", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD value = 6;
        ASSERT_EQ(RegSetValueEx(key, L"After", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(DwordSeenElsewhere(other / "config" / "registry.sqlite", "After"), 6);
    }
    setenv("JOV_HOME", saved.c_str(), 1);
    EXPECT_EQ(DwordSeenElsewhere(file, "Before"), 5);
}

// Several processes write the one registry file at once; nothing is lost.
TEST(RegistryProcessesTest, ConcurrentWritersLoseNothing) {
    constexpr int kChildren = 2;
    constexpr int kValuesEach = 300;
    int go[2];
    ASSERT_EQ(pipe(go), 0);

    // Every writer opens, writes and closes for each value, as the settings code does, and makes
    // keys of its own and one shared key on the way.
    auto writeAll = [](int writer) -> bool {
        for (int i = 0; i < kValuesEach; ++i) {
            HKEY key = nullptr;
            std::wstring path =
                L"Software\\Vantrell JOV\\Shared\\Writer" + std::to_wstring(writer % 2 ? 1 : 0);
            if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) != ERROR_SUCCESS)
                return false;
            std::wstring name = L"w" + std::to_wstring(writer) + L"_" + std::to_wstring(i);
            DWORD value = static_cast<DWORD>(writer * 100000 + i);
            LONG rc = RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
            RegCloseKey(key);
            if (rc != ERROR_SUCCESS) return false;
        }
        return true;
    };

    // The children are made before this process opens the registry: a SQLite connection must not
    // cross a fork.
    std::vector<pid_t> children;
    for (int writer = 1; writer <= kChildren; ++writer) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char byte;
            // Start together with the others: the parent's write releases everyone at once.
            if (read(go[0], &byte, 1) != 1) _exit(3);
            _exit(writeAll(writer) ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    char bytes[kChildren] = {};
    ASSERT_EQ(write(go[1], bytes, kChildren), kChildren);
    close(go[1]);
    EXPECT_TRUE(writeAll(0));
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    for (int writer = 0; writer <= kChildren; ++writer) {
        HKEY key = nullptr;
        std::wstring path = L"Software\\Vantrell JOV\\Shared\\Writer" + std::to_wstring(writer % 2 ? 1 : 0);
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
        int found = 0;
        for (int i = 0; i < kValuesEach; ++i) {
            std::wstring name = L"w" + std::to_wstring(writer) + L"_" + std::to_wstring(i);
            DWORD value = 0, size = 4;
            if (RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                &size) == ERROR_SUCCESS &&
                value == static_cast<DWORD>(writer * 100000 + i))
                ++found;
        }
        EXPECT_EQ(found, kValuesEach) << "writer " << writer;
        RegCloseKey(key);
    }
}

}  // namespace
