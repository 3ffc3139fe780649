#pragma once
// Decoding of the single-byte code pages that DBF headers mark.

#include <cstdint>
#include <string>
#include <string_view>

namespace jov::xbase {

// The code page of a DBF language-driver byte: 437 and 850 for the DOS marks, 1252 for the
// Windows ANSI marks and for an unmarked table.
int CodePageOfDriver(std::uint8_t driver);
// Single-byte text of a code page (437, 850 or 1252) as UTF-8.
std::string DecodeSingleByte(std::string_view raw, int codePage);
// The same as wide text.
std::wstring DecodeSingleByteWide(std::string_view raw, int codePage);

}  // namespace jov::xbase
