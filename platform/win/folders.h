#pragma once
// The user's folders. Everything the system stores lives under one root: $JOV_HOME when it
// is set (tests set it to a fresh folder), else the XDG base folders.
//   config:  $JOV_HOME/config  or $XDG_CONFIG_HOME/jov  (~/.config/jov)       registry
//   data:    $JOV_HOME/data    or $XDG_DATA_HOME/jov    (~/.local/share/jov)  databases, caches, CSV
//   runtime: $JOV_HOME/run     or $XDG_RUNTIME_DIR/jov  (else the data folder's run/)  sockets, locks
// Each call reads the environment again, so a changed $JOV_HOME takes effect at once. The
// folder is created (mode 0700) when missing; an empty path means it could not be made.

#include <filesystem>

#include "platform/win/export.h"

namespace jov {

JOV_WIN_API std::filesystem::path ConfigFolder();
JOV_WIN_API std::filesystem::path DataFolder();
JOV_WIN_API std::filesystem::path RuntimeFolder();

// The folder of the running program (where the deliverables lie side by side).
JOV_WIN_API std::filesystem::path ProgramFolder();

}  // namespace jov
