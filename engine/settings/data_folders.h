#pragma once
// The engine's data folders: default folders below the per-user data root, the folder
// preparation that the file openers share, deletion of the local database files by mask and
// removal of provider folders.
//
// Folder settings are held with a final separator. A setting written the Windows way
// ("D:\Data") gets a backslash, any other a '/'; the file layer reads both as separators.

#include <cstdint>
#include <functional>

#include "platform/win/cstring.h"

namespace jov::options {

// Option ids of the folder settings.
namespace folder_ids {
inline constexpr std::int32_t kData = 22;
inline constexpr std::int32_t kPreviousData = 23;
inline constexpr std::int32_t kIntraday = 56;
inline constexpr std::int32_t kPreviousIntraday = 57;
inline constexpr std::int32_t kStockwatch = 89;
inline constexpr std::int32_t kIntradayDownloads = 131;
inline constexpr std::int32_t kEodhd = 289;
inline constexpr std::int32_t kIqfeed = 301;
inline constexpr std::int32_t kIb = 306;
inline constexpr std::int32_t kTda = 307;
inline constexpr std::int32_t kFmp = 314;
inline constexpr std::int32_t kEtrade = 400;
inline constexpr std::int32_t kTradier = 415;
inline constexpr std::int32_t kSchwab = 426;
}  // namespace folder_ids

using StringOptionGetter = std::function<CString(std::int32_t)>;
using StringOptionSetter = std::function<void(std::int32_t, const CString&)>;
using LongOptionGetter = std::function<std::int32_t(std::int32_t)>;
using LongOptionSetter = std::function<bool(std::int32_t, std::int32_t)>;

bool IsPathSeparator(wchar_t c);
bool EndsWithSeparator(const CString& path);
// Appends a separator unless the text is empty or already ends with one: a backslash when the
// text is written the Windows way (backslashes and no '/'), else '/'.
CString WithFinalSeparator(CString path);

// The per-user data root with a final separator. Its case is kept: lower-casing it, as a
// case-blind file system allows, would name another folder here (/home/Alice).
CString DataRoot();
// The help file beside the program.
CString HelpFilePath();

// The default folder settings: every empty one of 22, 23, 56, 57, 89, 289, 314, 400, 415, 426,
// 301, 306, 307, 131 gets the root or its sub-folder; settings that hold text stay.
void FillDefaultDataFolders(const CString& root, const StringOptionGetter& get,
                            const StringOptionSetter& set);

// Folder preparation: trailing separators removed; an existing folder gets one separator, a
// file none; a missing folder is created (its last element only) and gets one when that worked.
// Answers whether the result ends with a separator (the folder exists).
bool PrepareFolder(CString& path);
// True for an empty path or a folder that exists or could be created; the text is not changed.
bool EnsureFolderExists(const CString& path);

// A file name that stays in its folder: not empty, no separator, not "." or "..". Names are
// often made from symbols, which users type.
bool IsSafeFileName(const CString& name);
// A sub-folder path that stays below its folder: relative, and no element is "." or "..".
// Empty is safe (no sub-folder).
bool IsSafeSubFolder(const CString& subFolder);

// Deletes every file of the folder (not its sub-folders) whose name matches the mask ('*' any
// run of characters, '?' one). Failures are ignored.
void DeleteMatchingFiles(const CString& folder, const CString& mask);
// The database and data file masks in the data folder, and masks 1 to 7 in the previous one.
void DeleteDatabaseFiles(const CString& dataFolder, const CString& previousDataFolder);

// Removes a provider folder with everything in it. Refuses (false) an empty or relative path,
// the file-system root, the user's home folder, the system's own folders and every folder
// above one of them; a folder that does not exist is no error.
bool RemoveProviderFolder(const CString& folder);

// Removes the provider folders the switches ask for (333 to 339); at start also clears 333 to
// 337 through setLong.
void TidyDataFolders(bool atStart, const LongOptionGetter& getLong, const StringOptionGetter& getString,
                     const LongOptionSetter& setLong);

}  // namespace jov::options
