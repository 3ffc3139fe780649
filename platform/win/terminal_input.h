#pragma once
// Reading what a user types at a terminal without showing it: keys, tokens and passwords.

#include <optional>
#include <string>

#include "platform/win/export.h"

namespace jov {

// Whether standard input is a terminal.
JOV_WIN_API bool StandardInputIsTerminal();

// One line typed at the terminal on standard input with its echo off, after `prompt` on
// standard error (the echo comes back before it returns, also on Ctrl+C); nothing when the input
// ended. The line feed that ends it is not part of it.
JOV_WIN_API std::optional<std::string> ReadLineWithoutEcho(const std::string& prompt);

}  // namespace jov
