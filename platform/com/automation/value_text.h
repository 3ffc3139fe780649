#pragma once
// How jovcall writes the values of a call on its command line and prints what comes back.

#include <string>

#include "platform/com/automation/jov_automation.h"

namespace jov::automation {

// One argument as typed: a number, true / false, "date:YYYY-MM-DD[THH:MM[:SS]]", "text:TEXT",
// "[a,b;c,d]" (a 2-D array), "?" (an empty variable), else a text. Null with the reason for a
// date or an array that cannot be read.
jov_value* ParseArgument(const std::string& text, std::string& why);

// A value as lines of text: numbers with up to 15 significant digits, dates as
// "YYYY-MM-DD[THH:MM:SS]", booleans as TRUE / FALSE, errors as "#ERROR 0x...", an array as one
// line per row with its cells apart by tabs. Every line ends with a line feed.
std::string ValueText(const jov_value* value);

}  // namespace jov::automation
