#pragma once
// The portfolio file type in the shell's registry (HKEY_CLASSES_ROOT), written at every start as
// the framework registers a document type: the extension names the type, the type has its
// friendly name, its icon (the program's first) and the open, print and print-to commands, which
// start the program with the file as its own argument. The program's path is quoted in every
// command, so that a path with blanks still names the program and nothing after it.

#include <filesystem>

#include "platform/win/cstring.h"

// False when a key or value could not be written, or when the path holds a double quote, which
// no quoting could keep apart from the arguments (nothing is written then).
bool RegisterCompanionFileType(const std::filesystem::path& program);
// Removes the extension's and the type's keys; false when one was there and could not be removed.
bool UnregisterCompanionFileType();

// The texts written, for the path given.
CString CompanionOpenCommand(const std::filesystem::path& program);
CString CompanionPrintCommand(const std::filesystem::path& program);
CString CompanionPrintToCommand(const std::filesystem::path& program);
CString CompanionDefaultIcon(const std::filesystem::path& program);
