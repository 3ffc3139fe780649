#include "companion/core/files/xml_names.h"

#include <string>
#include <string_view>

#include "platform/win/text_convert.h"

namespace {

constexpr const wchar_t* kQuoteMark = L"[/034]";

}  // namespace

bool HasNameIgnoringCase(const pugi::xml_node& node, const char* lowerName) {
    return node.type() == pugi::node_element && EqualsIgnoringCase(node.name(), lowerName);
}

CString GetAttributeText(const char* name, const pugi::xml_node& element) {
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (EqualsIgnoringCase(attribute.name(), name)) return CString(attribute.value());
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
    // In place: each mark is longer than the quote it stands for. Most texts hold none.
    std::wstring& chars = text.str();
    const std::wstring_view mark = kQuoteMark;
    std::size_t in = chars.find(mark);
    if (in == std::wstring::npos) return text;
    std::size_t out = in;
    while (in < chars.size()) {
        if (chars[in] == mark[0] && std::wstring_view(chars).substr(in, mark.size()) == mark) {
            chars[out++] = L'"';
            in += mark.size();
        } else {
            chars[out++] = chars[in++];
        }
    }
    chars.resize(out);
    return text;
}
