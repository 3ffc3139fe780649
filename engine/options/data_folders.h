#pragma once
// The engine's data folders and the file operations on them: default folders below the
// per-user data root, deletion of the local database files by mask, removal of provider
// folders, and the folder preparation that the file openers share. Folder settings are held
// with a final separator; paths are native ('/' here; a '\' that a setting carries counts as a
// separator too).

#include <cstdint>
#include <functional>

#include "platform/win/cstring.h"

namespace jov::options {

inline constexpr wchar_t kPathSeparator = L'/';

bool EndsWithSeparator(const CString& path);
// Appends the separator unless the text is empty or already ends with one.
CString WithFinalSeparator(CString path);

// The per-user data root with a final separator. Its case is kept: lower-casing it, as a
// case-blind file system allows, would name another folder here (/home/Alice).
CString DataRoot();

// The default folder settings: every empty one of 22, 23, 56, 57, 89, 289, 314, 400, 415, 426,
// 301, 306, 307, 131 gets the root or its sub-folder; settings that hold text stay.
void FillDefaultDataFolders(const CString& root, const std::function<CString(std::int32_t)>& get,
                            const std::function<void(std::int32_t, const CString&)>& set);

// Folder preparation: trailing separators removed; an existing folder gets one separator, a
// file none; a missing folder is created (its last element only) and gets one when that worked.
// Answers whether the result ends with a separator (the folder exists).
bool PrepareFolder(CString& path);
// True for an empty path or a folder that exists or could be created; the text is not changed.
bool EnsureFolderExists(const CString& path);

// A file name that stays inside its folder: no separator, no "..", not empty.
bool IsSafeFileName(const CString& name);

// Deletes every file of the folder (not its sub-folders) whose name matches the mask ('*' any
// run of characters, '?' one). Failures are ignored.
void DeleteMatchingFiles(const CString& folder, const CString& mask);
// The database and data file masks in the data folder, and masks 1 to 7 in the previous one.
void DeleteDatabaseFiles(const CString& dataFolder, const CString& previousDataFolder);

// Removes a provider folder with everything in it. Refuses (false) an empty path, a file-system
// root, the user's home folder or a folder above it; a folder that does not exist is no error.
bool RemoveProviderFolder(const CString& folder);

// Removes the provider folders the switches ask for (333 to 339); at start also clears 333 to
// 337 through setLong.
void TidyDataFolders(bool atStart, const std::function<std::int32_t(std::int32_t)>& getLong,
                     const std::function<CString(std::int32_t)>& getString,
                     const std::function<bool(std::int32_t, std::int32_t)>& setLong);

}  // namespace jov::options

namespace jov::options {

// The message an opener shows for a failed open, by the cause of the file exception
// (CFileException's numbering: 0 none, 1 generic, 2 file not found, 3 bad path ... 11 sharing
// violation ... 14 end of file), with the name as the caller gave it; empty when no message is
// shown (none, generic, file not found).
CString FileOpenErrorText(int cause, const CString& name);

}  // namespace jov::options
