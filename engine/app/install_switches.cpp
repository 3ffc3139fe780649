#include "engine/app/install_switches.h"

#include <cmath>

#include "common/settings/registry_key.h"
#include "engine/core/date_helpers.h"
#include "engine/settings/data_folders.h"
#include "platform/win/registry_key.h"

namespace {

bool ContainsWord(const CString& argument, const wchar_t* word) {
    CString upper = argument;
    upper.MakeUpper();
    return upper.Find(word) >= 0;
}

// Opens the key for writing and sets one value; a key that cannot be opened skips the value.
void WriteDword(const wchar_t* keyPath, const wchar_t* name, DWORD value) {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath, KEY_WRITE) == ERROR_SUCCESS) key.SetDWORDValue(name, value);
}

void WriteBinaryInt(const wchar_t* keyPath, const wchar_t* name, int value) {
    CRegistryKey key;
    if (key.Open(keyPath, 0)) key.WriteInt(name, value);
}

bool CreateKey(const wchar_t* keyPath) {
    CRegKey key;
    return key.Create(HKEY_CURRENT_USER, keyPath) == ERROR_SUCCESS;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

InstallSwitch FindEarlyInstallSwitch(const std::vector<CString>& arguments) {
    for (const CString& argument : arguments) {
        if (ContainsWord(argument, L"UNINSTALLDELETE")) return InstallSwitch::UninstallDelete;
        if (ContainsWord(argument, L"REGJOV2INIT")) return InstallSwitch::RegJov2Init;
    }
    return InstallSwitch::None;
}

bool HasSwitchWord(const std::vector<CString>& arguments, const wchar_t* word) {
    return CountSwitchWord(arguments, word) > 0;
}

int CountSwitchWord(const std::vector<CString>& arguments, const wchar_t* word) {
    int count = 0;
    for (const CString& argument : arguments)
        if (ContainsWord(argument, word)) ++count;
    return count;
}

void DeleteFilesInFolder(CString folder, CString mask) {
    folder.Trim();
    if (folder.IsEmpty()) return;
    while (!folder.IsEmpty() && IsSeparator(folder[folder.GetLength() - 1]))
        folder.Truncate(folder.GetLength() - 1);
    // A setting of only separators would name the file-system root: nothing to delete there.
    if (folder.IsEmpty()) return;
    jov::options::DeleteMatchingFiles(folder + L"\\", mask);
}

void RunUninstallCleanup() {
    CRegistryKey key;
    if (!key.Open(kEngineSettingsKey, 0)) return;
    const CString folders[] = {key.ReadString(L"FILEPATH", L""), key.ReadString(L"FILEPATH2", L""),
                               key.ReadString(L"FILEPATH3", L"")};
    for (const CString& folder : folders) {
        DeleteFilesInFolder(folder, L"*.jov");
        DeleteFilesInFolder(folder, L"*.jvi");
    }
}

void RunRegJov2Init() {
    if (CreateKey(kEngineSettingsKey)) {
        WriteBinaryInt(kEngineSettingsKey, L"JOVINSTALLED", 1);
        WriteDword(kEngineSettingsKey, L"HQFORCERECALC", 1);
        WriteDword(kEngineSettingsKey, L"XLAUTOLAUNCHJOV", 1);
        WriteBinaryInt(kEngineSettingsKey, L"POPUPMESSAGEDATE", static_cast<int>(std::floor(GetLocalNow())));
        WriteBinaryInt(kEngineSettingsKey, L"POPUPSTATUS", 99);
    }
    if (!CreateKey(kExcelAddinKey)) return;
    CRegistryKey addin;
    if (!addin.Open(kExcelAddinKey, 0)) return;
    addin.WriteString(L"Description", L"jov Add-in");
    addin.WriteString(L"Publisher", kPublisherName);
    addin.WriteString(L"FriendlyName", L"jov Loader");
    WriteDword(kExcelAddinKey, L"LoadBehavior", 3);
}

void RunWebInstall() {
    if (CreateKey(kEngineSettingsKey)) {
        WriteBinaryInt(kEngineSettingsKey, L"JOVINSTALLED", 1);
        WriteBinaryInt(kEngineSettingsKey, L"POPUPMESSAGEDATE", 0);
    }
    if (CreateKey(kProductKey)) {
        CRegistryKey product;
        if (product.Open(kProductKey, 0))
            product.WriteString(L"JOVVERSION64", CString(L"JOV2 ") + kEngineVersionNumber);
    }
}
