#include "engine/app/install_switches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/date_helpers.h"
#include "platform/win/folders.h"
#include "platform/win/registry_key.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"

namespace {

std::vector<CString> Args(std::initializer_list<const wchar_t*> words) {
    std::vector<CString> out;
    for (const wchar_t* w : words) out.emplace_back(w);
    return out;
}

// A 4-byte REG_BINARY integer of a key under the current user; -1 when missing.
int ReadBinaryInt(const wchar_t* path, const wchar_t* name) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS) return -1;
    int value = 0;
    ULONG size = sizeof value;
    if (key.QueryBinaryValue(name, &value, &size) != ERROR_SUCCESS || size != sizeof value) return -1;
    return value;
}

DWORD ReadDword(const wchar_t* path, const wchar_t* name) {
    CRegKey key;
    DWORD value = 0xFFFFFFFF;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS) key.QueryDWORDValue(name, value);
    return value;
}

CString ReadText(const wchar_t* path, const wchar_t* name) {
    CRegKey key;
    CString value;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS) key.QueryStringValue(name, value);
    return value;
}

std::filesystem::path MakeFolder(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(jov::DataFolder()) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

void Touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

TEST(InstallSwitches, WordsAreFoundAnywhereInAnArgumentInAnyCase) {
    EXPECT_EQ(FindEarlyInstallSwitch(Args({L"/regjov2init"})), InstallSwitch::RegJov2Init);
    EXPECT_EQ(FindEarlyInstallSwitch(Args({L"-xUninstallDeleteY"})), InstallSwitch::UninstallDelete);
    // Within one argument UNINSTALLDELETE wins; across arguments the first decides.
    EXPECT_EQ(FindEarlyInstallSwitch(Args({L"REGJOV2INIT_UNINSTALLDELETE"})), InstallSwitch::UninstallDelete);
    EXPECT_EQ(FindEarlyInstallSwitch(Args({L"regjov2init", L"uninstalldelete"})), InstallSwitch::RegJov2Init);
    EXPECT_EQ(FindEarlyInstallSwitch(Args({L"-Embedding", L"REGSERVER"})), InstallSwitch::None);
    // The framework's unregister switch contains REGSERVER and so registers.
    EXPECT_TRUE(HasSwitchWord(Args({L"/UnregServer"}), L"REGSERVER"));
    EXPECT_EQ(CountSwitchWord(Args({L"webinstall", L"x", L"/WEBINSTALL"}), L"WEBINSTALL"), 2);
}

TEST(InstallSwitches, RegJov2InitWritesTheFirstRunSettingsAndTheAddinEntry) {
    RunRegJov2Init();
    EXPECT_EQ(ReadBinaryInt(kEngineSettingsKey, L"JOVINSTALLED"), 1);
    EXPECT_EQ(ReadDword(kEngineSettingsKey, L"HQFORCERECALC"), 1u);
    EXPECT_EQ(ReadDword(kEngineSettingsKey, L"XLAUTOLAUNCHJOV"), 1u);
    EXPECT_EQ(ReadBinaryInt(kEngineSettingsKey, L"POPUPSTATUS"), 99);
    EXPECT_EQ(ReadBinaryInt(kEngineSettingsKey, L"POPUPMESSAGEDATE"),
              static_cast<int>(std::floor(GetLocalNow())));
    EXPECT_EQ(ReadText(kExcelAddinKey, L"Description"), CString(L"jov Add-in"));
    EXPECT_EQ(ReadText(kExcelAddinKey, L"FriendlyName"), CString(L"jov Loader"));
    EXPECT_EQ(ReadText(kExcelAddinKey, L"Publisher"), CString(kPublisherName));
    EXPECT_EQ(ReadDword(kExcelAddinKey, L"LoadBehavior"), 3u);
}

TEST(InstallSwitches, WebInstallMarksTheFirstRunAndRecordsTheVersion) {
    RunWebInstall();
    RunWebInstall();  // twice gives the same result
    EXPECT_EQ(ReadBinaryInt(kEngineSettingsKey, L"JOVINSTALLED"), 1);
    EXPECT_EQ(ReadBinaryInt(kEngineSettingsKey, L"POPUPMESSAGEDATE"), 0);
    EXPECT_EQ(ReadText(kProductKey, L"JOVVERSION64"), CString(L"JOV2 26.1.1"));
}

TEST(InstallSwitches, UninstallDeletesTheDataFilesOfTheThreeFolders) {
    const auto first = MakeFolder("first");
    const auto second = MakeFolder("second");
    const auto third = MakeFolder("third");
    for (const auto& folder : {first, second, third}) {
        Touch(folder / "config.jov");
        Touch(folder / "quotes.jvi");
        Touch(folder / "keep.txt");
    }
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kEngineSettingsKey), ERROR_SUCCESS);
    key.SetStringValue(L"FILEPATH", (jov::WideFromUtf8(first.string()) + L"\\\\").c_str());
    key.SetStringValue(L"FILEPATH2", jov::WideFromUtf8(second.string()).c_str());
    key.SetStringValue(L"FILEPATH3", jov::WideFromUtf8(third.string()).c_str());
    RunUninstallCleanup();
    for (const auto& folder : {first, second, third}) {
        EXPECT_FALSE(std::filesystem::exists(folder / "config.jov")) << folder;
        EXPECT_FALSE(std::filesystem::exists(folder / "quotes.jvi")) << folder;
        EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt")) << folder;
    }
}

TEST(InstallSwitches, UninstallWithoutSettingsDeletesNothingAndBlankFoldersAreIgnored) {
    const auto folder = MakeFolder("data");
    Touch(folder / "a.jov");
    RunUninstallCleanup();  // no settings key
    EXPECT_TRUE(std::filesystem::exists(folder / "a.jov"));
    DeleteFilesInFolder(L"   ", L"*.jov");
    DeleteFilesInFolder(L"\\\\", L"*.jov");
    EXPECT_TRUE(std::filesystem::exists(folder / "a.jov"));
    DeleteFilesInFolder(CString(jov::WideFromUtf8(folder.string()).c_str()) + L"\\\\\\", L"*.jov");
    EXPECT_FALSE(std::filesystem::exists(folder / "a.jov"));
}

}  // namespace
