#pragma once
// Reading what a user types at a terminal without showing it: keys, tokens and passwords.

#include <functional>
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

// A question asked at the terminal, where a program without a display asks what a dialog would:
// the prompt on standard error, the answer the next line of standard input (its final carriage
// return dropped); nothing when the input ended. A program that reads standard input itself
// answers the questions from its own lines instead: it hands over its source of answers, which
// gets the prompt to show.
using TerminalAnswerSource = std::function<std::optional<std::string>(const std::string& prompt)>;
JOV_WIN_API std::optional<std::string> AskAtTerminal(const std::string& prompt);
// Returns the source it replaces; an empty source restores standard input.
JOV_WIN_API TerminalAnswerSource SetTerminalAnswerSource(TerminalAnswerSource source);

}  // namespace jov
