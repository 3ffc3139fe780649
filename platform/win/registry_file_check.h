#pragma once
// The settings file's soundness at open. A file that SQLite cannot read as a database, that
// fails its integrity check, or that is empty is never written to: it is kept beside the
// settings file, byte for byte with its -wal and -shm, as "<name>.damaged-<UTC time>" (a later
// start never replaces an earlier copy), and a fresh file starts in its place. The process
// remembers what it kept until its program takes the notice to tell the user.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov {

// Checks `file` (the caller holds the folder's lock, so no other process is creating it).
// ERROR_SUCCESS when it is missing, sound, or was damaged and has been moved aside; an error
// when it could not be checked or moved, in which case it must not be opened for writing.
JOV_WIN_API LONG KeepDamagedSettingsFileAside(const std::filesystem::path& file);

// A settings file that cannot be opened at all (its folder cannot be made, a full disk, an I/O
// error) leaves every setting read as its default and none written. The store notes why each
// time it tries and clears the note once it opens again; programs tell the user, so that
// defaults are never taken for the settings.
// `file` is empty when not even its folder could be made.
JOV_WIN_API void NoteSettingsFileOpenFailure(const std::filesystem::path& file, const std::string& why);
JOV_WIN_API void ClearSettingsFileOpenFailure();
// Empty while the settings file opens; else "Settings file <path> cannot be opened (<why>)".
JOV_WIN_API std::string SettingsFileOpenFailure();

// The copies of damaged settings files this process kept, each reported once.
JOV_WIN_API std::vector<std::filesystem::path> TakeKeptSettingsFiles();
// What every program tells its user of one of them (UTF-8): "Settings file damaged; kept as
// <path>; settings are back to their defaults".
JOV_WIN_API std::string KeptSettingsNotice(const std::filesystem::path& kept);

}  // namespace jov
