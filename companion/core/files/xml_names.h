#pragma once
// How the portfolio file's names and texts are read: element and attribute names in any letter
// case, texts as wide text, and the "[/034]" form of a double quote that titles and free texts
// carry.

#include <span>
#include <string_view>

#include <pugixml.hpp>

#include "platform/win/cstring.h"

// True when the node's name, lower-cased, is `lowerName` (ASCII names only).
bool HasNameIgnoringCase(const pugi::xml_node& node, const char* lowerName);

// The value of the first attribute whose name equals `name` ignoring case; empty when none.
CString GetAttributeText(const char* name, const pugi::xml_node& element);

// The values of many attributes in one pass over the element's attributes, for an element whose
// attributes are all read: values[i] becomes the value of the first attribute whose name equals
// names[i] ignoring case (ASCII names), or null when there is none. Both spans are as long.
void FindAttributes(const pugi::xml_node& element, std::span<const std::string_view> names,
                    std::span<const char*> values);

// Adds an attribute with the text as its value.
void AddAttribute(pugi::xml_node& element, const char* name, const CString& text);

// Every double quote as "[/034]", and back.
CString EncodeQuotes(CString text);
CString DecodeQuotes(CString text);
