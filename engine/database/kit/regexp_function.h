#pragma once
// REGEXP for SQL statements, over PCRE2: "text REGEXP pattern" is true when the pattern matches
// anywhere in the text. Every match runs under a match limit, so a pattern typed into a grid
// filter cannot hang the engine on backtracking; a match that hits the limit counts as no match.

#include <sqlite3.h>

#include <string>

namespace jov::database::kit {

inline constexpr unsigned kRegexpMatchLimit = 100000;

// Registers regexp(pattern, text) on the connection.
void RegisterRegexpFunction(sqlite3* db);

// True when PCRE2 accepts the pattern.
bool IsValidPattern(const std::string& utf8Pattern);

// A pattern that matches the text literally: every character that is not a letter, a digit or
// outside ASCII gets a backslash.
std::string LiteralPattern(const std::string& utf8Text);

}  // namespace jov::database::kit
