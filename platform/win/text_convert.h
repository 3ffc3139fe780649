#pragma once
// Wide <-> UTF-8 conversion: the one pair used at every library boundary (files, HTTP, JSON,
// SQLite). Where the system speaks of "the ANSI code page", the code page is UTF-8.

#include <string>
#include <string_view>

#include "platform/win/export.h"

namespace jov {

// Invalid UTF-8 sequences become U+FFFD; no input makes these fail.
JOV_WIN_API std::wstring WideFromUtf8(std::string_view utf8);
// Wide characters outside Unicode (or lone surrogates) become U+FFFD.
JOV_WIN_API std::string Utf8FromWide(std::wstring_view wide);

// UTF-16 (Excel's and COM's 16-bit text on the wire) <-> wide.
JOV_WIN_API std::u16string Utf16FromWide(std::wstring_view wide);
JOV_WIN_API std::wstring WideFromUtf16(std::u16string_view utf16);

// UTF-8 <-> UTF-16 in one pass, as the two steps through wide text give it.
JOV_WIN_API std::u16string Utf16FromUtf8(std::string_view utf8);
JOV_WIN_API std::string Utf8FromUtf16(std::u16string_view utf16);

}  // namespace jov
