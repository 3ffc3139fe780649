#pragma once
// The pass phrase with which every program enciphers and deciphers the protected settings. It is
// a setting of the options store (SETTINGSPASSPHRASE in the settings key); its default is the
// value below, the same in every program, assembled when needed and never kept whole in the
// program's data.

#include <string>

namespace jov::options {

inline constexpr int kPassPhraseLength = 24;

// The default of the pass phrase setting: 24 bytes.
std::string BuiltInSettingsPassPhrase();

}  // namespace jov::options
