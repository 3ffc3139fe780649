#pragma once
// Keeping a damaged file: a file that cannot be used any more (a settings file or a database
// that does not open) is never written over or deleted. It is moved aside with its SQLite
// companions (-wal, -shm, -journal) as "<name>.damaged-<UTC time>" (a count added when that
// name is taken, so a later damage never replaces an earlier copy), and a fresh file can start
// in its place.

#include <filesystem>
#include <system_error>

#include "platform/win/export.h"

namespace jov {

// Moves the file and its companions aside; the path the file is kept under, or empty when it
// could not be moved (`error` says why; what was moved already stays moved).
JOV_WIN_API std::filesystem::path MoveDamagedFileAside(const std::filesystem::path& file,
                                                       std::error_code& error);

}  // namespace jov
