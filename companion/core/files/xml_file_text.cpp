/*
 * Builds the text of an element tree by recursion into one shared string. XmlFileText starts at
 * depth 0; AppendElement writes a start tag, its element children one level deeper and then the
 * end tag, with attribute values going through AppendEscaped. Child nodes of other kinds, such as
 * text and comments, are left out.
 */
#include "companion/core/files/xml_file_text.h"

namespace {

constexpr int kIndentPerLevel = 3;

void AppendEscaped(std::string& out, const char* value) {
    for (const char* p = value; *p; ++p) {
        // Unsigned, because where char is signed the bytes of a UTF-8 sequence would be negative,
        // fall below 0x20 and be written as references.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Line ends and tabs as references, so that the reader gets them back instead
                // of the blanks a parser makes of them in attribute values.
                if (c < 0x20) {
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

void AppendElement(std::string& out, const pugi::xml_node& element, int depth) {
    out.append(static_cast<std::size_t>(depth * kIndentPerLevel), ' ');
    out += '<';
    out += element.name();
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        AppendEscaped(out, attribute.value());
        out += '"';
    }
    // A child of any kind counts here: an element holding only text gets separate start and end
    // tags with nothing between.
    if (!element.first_child()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    for (const pugi::xml_node& child : element.children())
        if (child.type() == pugi::node_element) AppendElement(out, child, depth + 1);
    out.append(static_cast<std::size_t>(depth * kIndentPerLevel), ' ');
    out += "</";
    out += element.name();
    out += ">\r\n";
}

}  // namespace

std::string XmlFileText(const pugi::xml_node& root) {
    std::string out;
    AppendElement(out, root, 0);
    return out;
}
