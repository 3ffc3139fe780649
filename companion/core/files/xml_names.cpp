/*
 * Looks up names without regard to letter case and converts double quotes to and from their mark.
 * The two decoders give the same result: DecodeQuotes works on wide text in place, while
 * DecodeQuotesOfFileText reads the file's bytes directly and hands over to DecodeQuotes at the
 * first byte that is not ASCII.
 */
#include "companion/core/files/xml_names.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/text_convert.h"

namespace {

constexpr const wchar_t* kQuoteMark = L"[/034]";
// The same mark as the file's UTF-8 text holds it.
constexpr std::string_view kQuoteMarkInFile = "[/034]";

// Compared at compile time, since the decoders search for separate spellings of the mark and would
// disagree if only one were edited.
constexpr bool SameMark() {
    const std::wstring_view wide = kQuoteMark;
    if (wide.size() != kQuoteMarkInFile.size()) return false;
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (wide[i] != static_cast<wchar_t>(kQuoteMarkInFile[i])) return false;
    return true;
}
static_assert(SameMark());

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
    // Each mark becomes a quote, and the characters up to the next mark move left in one copy.
    while (in != std::wstring::npos) {
        // With "a [/034]b" both in and out start at 2: the quote goes to 2, in moves to 8, and b
        // is copied to 3, giving a length of 4.
        chars[out++] = L'"';
        in += mark.size();
        const std::size_t next = chars.find(mark, in);
        const std::size_t end = next == std::wstring::npos ? chars.size() : next;
        // Source and target may overlap; a forward copy is fine because the target begins before
        // the source.
        std::copy(chars.begin() + static_cast<std::ptrdiff_t>(in),
                  chars.begin() + static_cast<std::ptrdiff_t>(end),
                  chars.begin() + static_cast<std::ptrdiff_t>(out));
        out += end - in;
        in = next;
    }
    chars.resize(out);
    return text;
}

CString DecodeQuotesOfFileText(const char* text) {
    const std::string_view in(text);
    CString decoded;
    std::wstring& chars = decoded.str();
    chars.resize(in.size());  // a mark only ever shortens the text
    std::size_t out = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Such a byte is part of a longer UTF-8 sequence, so one byte is no longer one character;
        // the partial result is dropped and the whole text converted.
        if (static_cast<unsigned char>(c) >= 0x80) return DecodeQuotes(CString(text));
        if (c == '[' && in.substr(i).starts_with(kQuoteMarkInFile)) {
            chars[out++] = L'"';
            i += kQuoteMarkInFile.size() - 1;
        } else {
            chars[out++] = static_cast<wchar_t>(c);
        }
    }
    chars.resize(out);
    return decoded;
}
