#include "companion/core/files/xml_names.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/win/text_convert.h"

namespace {

constexpr const wchar_t* kQuoteMark = L"[/034]";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Walks the terminated text along the name, so that the many names that differ at once cost no
// length count; names mostly stand as written, so the exact comparison comes first.
bool EqualsIgnoringCase(const char* text, std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && text[i] == name[i]) ++i;
    // A text that ends early meets its terminator, which no letter of the name matches.
    for (; i < name.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(name[i])) return false;
    return text[i] == '\0';
}

}  // namespace

bool HasNameIgnoringCase(const pugi::xml_node& node, const char* lowerName) {
    return node.type() == pugi::node_element && EqualsIgnoringCase(node.name(), lowerName);
}

CString GetAttributeText(const char* name, const pugi::xml_node& element) {
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (EqualsIgnoringCase(attribute.name(), name)) return CString(attribute.value());
    return CString();
}

void FindAttributes(const pugi::xml_node& element, std::span<const std::string_view> names,
                    std::span<const char*> values) {
    std::fill(values.begin(), values.end(), nullptr);
    // Files list the attributes in the order of the names, as they are written: the search for
    // each name starts after the last one found, and mostly ends at once.
    const std::size_t count = names.size();
    auto after = [count](std::size_t i) { return i + 1 == count ? 0 : i + 1; };
    std::size_t next = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        for (std::size_t tried = 0, i = next; tried < count; ++tried, i = after(i)) {
            if (EqualsIgnoringCase(name, names[i])) {
                if (!values[i]) values[i] = attribute.value();
                next = after(i);
                break;
            }
        }
    }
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
