#pragma once
// ReadCsvField: one field of comma-separated answer text, read from a position that then moves
// past the field's end (a ",", a line feed, or a carriage return with the line feed after it).

#include <string>
#include <string_view>

// Copies the bytes from `position` up to the next ",", carriage return or line feed into
// `field` (one character per byte). False, with the position unchanged, when the text ends
// first (the field is not complete yet).
bool ReadCsvField(std::wstring& field, std::string_view source, size_t& position);
