#pragma once
// The engine program is its own installation tool: started with one of the words
// UNINSTALLDELETE, REGJOV2INIT or REGSERVER (with WEBINSTALL) anywhere inside an argument, in
// any case, it writes or removes what the installation needs and ends without starting.

#include <vector>

#include "engine/core/program_version.h"
#include "platform/win/cstring.h"

enum class InstallSwitch { None, UninstallDelete, RegJov2Init };

// The first argument that contains UNINSTALLDELETE or REGJOV2INIT decides (UNINSTALLDELETE is
// tested first within one argument). The arguments exclude the program name.
InstallSwitch FindEarlyInstallSwitch(const std::vector<CString>& arguments);
// Whether any argument contains the word (upper-cased comparison).
bool HasSwitchWord(const std::vector<CString>& arguments, const wchar_t* word);
// How many arguments contain the word.
int CountSwitchWord(const std::vector<CString>& arguments, const wchar_t* word);

// UNINSTALLDELETE: deletes *.jov and *.jvi in the folders FILEPATH, FILEPATH2 and FILEPATH3 of
// the settings key; nothing when the key cannot be opened.
void RunUninstallCleanup();
// Deletes every file of the folder (no sub-folders) that matches the mask; trailing separators
// of the folder collapse to one. A folder of only blanks, or of only separators, deletes nothing.
void DeleteFilesInFolder(CString folder, CString mask);
// REGJOV2INIT: the first-run settings and the Excel add-in entry of jov2init.Connect.
void RunRegJov2Init();
// WEBINSTALL (with REGSERVER): the first-run marker, a cleared pop-up date and the version.
void RunWebInstall();

// The registry paths (under the current user) and fixed texts the switches write.
inline constexpr const wchar_t* kEngineSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
inline constexpr const wchar_t* kProductKey = L"Software\\Vantrell JOV";
inline constexpr const wchar_t* kExcelAddinKey =
    L"Software\\Microsoft\\Office\\Excel\\Addins\\jov2init.Connect";
// A build setting: the publisher's name in the add-in entry.
inline constexpr const wchar_t* kPublisherName = L"Vantrell";
