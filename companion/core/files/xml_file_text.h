#pragma once
// The text of an element tree as the portfolio file lays it out: one element a line, three
// blanks of indent per level, CR LF line ends, attributes in their order as ` name="value"`,
// an element without children closed in its start tag ("/>"), no declaration and no byte-order
// mark. Values are UTF-8 with the characters a quoted value cannot hold as entities.

#include <string>

#include <pugixml.hpp>

std::string XmlFileText(const pugi::xml_node& root);
