#pragma once
// Wide <-> UTF-8 conversion: the one pair used at every library boundary (files, HTTP, JSON,
// SQLite). Where the system speaks of "the ANSI code page", the code page is UTF-8.

#include <string>
#include <string_view>

namespace jov {

// Invalid UTF-8 sequences become U+FFFD; no input makes these fail.
std::wstring WideFromUtf8(std::string_view utf8);
// Wide characters outside Unicode (or lone surrogates) become U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// UTF-16 (Excel's and COM's 16-bit text on the wire) <-> wide.
std::u16string Utf16FromWide(std::wstring_view wide);
std::wstring WideFromUtf16(std::u16string_view utf16);

}  // namespace jov
