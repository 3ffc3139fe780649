#pragma once
// How the portfolio file's names and texts are read: element and attribute names in any letter
// case, texts as wide text, and the "[/034]" form of a double quote that titles and free texts
// carry.

#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

#include "platform/win/cstring.h"

// True when the node's name, lower-cased, is `lowerName` (ASCII names only).
bool HasNameIgnoringCase(const pugi::xml_node& node, const char* lowerName);

// The value of the first attribute whose name equals `name` ignoring case; empty when none.
CString GetAttributeText(const char* name, const pugi::xml_node& element);

// The ASCII letter in lower case; any other byte as it is.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the terminated text equals `name` ignoring the case of ASCII letters. Walks the text
// along the name, so that the many names that differ at once cost no length count; names mostly
// stand as written, so the exact comparison comes first.
inline bool EqualsIgnoringCase(const char* text, std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && text[i] == name[i]) ++i;
    // A text that ends early meets its terminator, which no letter of the name matches.
    for (; i < name.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(name[i])) return false;
    return text[i] == '\0';
}

// Adds an attribute with the text as its value.
void AddAttribute(pugi::xml_node& element, const char* name, const CString& text);

// Every double quote as "[/034]", and back.
CString EncodeQuotes(CString text);
CString DecodeQuotes(CString text);

// A file's free text as wide text with its quotes decoded: DecodeQuotes(CString(text)), made in
// one pass over the text when it is plain ASCII (as free texts mostly are), with one allocation.
CString DecodeQuotesOfFileText(const char* text);
