#include "companion/core/files/xml_names.h"

#include <string>

#include "platform/win/text_convert.h"

namespace {

constexpr const wchar_t* kQuoteMark = L"[/034]";

bool EqualsIgnoringCase(const char* text, const char* lowerName) {
    for (; *text && *lowerName; ++text, ++lowerName) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *lowerName) return false;
    }
    return *text == '\0' && *lowerName == '\0';
}

std::string LowerAscii(const char* name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

bool HasNameIgnoringCase(const pugi::xml_node& node, const char* lowerName) {
    return node.type() == pugi::node_element && EqualsIgnoringCase(node.name(), lowerName);
}

CString GetAttributeText(const char* name, const pugi::xml_node& element) {
    const std::string lower = LowerAscii(name);
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (EqualsIgnoringCase(attribute.name(), lower.c_str()))
            return CString(jov::WideFromUtf8(attribute.value()));
    return CString();
}

void AddAttribute(pugi::xml_node& element, const char* name, const CString& text) {
    const std::string value = jov::Utf8FromWide(text.GetString());
    element.append_attribute(name).set_value(value.c_str());
}

CString EncodeQuotes(CString text) {
    text.Replace(L"\"", kQuoteMark);
    return text;
}

CString DecodeQuotes(CString text) {
    text.Replace(kQuoteMark, L"\"");
    return text;
}
