#pragma once
// The pass phrase with which every program enciphers and deciphers the protected settings.
// It is a setting itself: the file "settings.passphrase" in the user's configuration folder
// (its first 24 characters), else the built-in value, which is assembled when needed and never
// kept whole in the program's data.

#include "platform/win/cstring.h"

namespace jov::options {

inline constexpr int kPassPhraseLength = 24;

CString SettingsPassPhrase();

}  // namespace jov::options
