#include "engine/core/text_helpers.h"

#include <algorithm>

namespace {

struct Escape {
    wchar_t character;
    const wchar_t* escape;
};

constexpr Escape kEscapes[] = {
    {L' ', L"%20"}, {L'&', L"%26"}, {L'(', L"%28"}, {L')', L"%29"}, {L'+', L"%2B"}, {L',', L"%2C"},
    {L'-', L"%2D"}, {L':', L"%3A"}, {L'=', L"%3D"}, {L'|', L"%7C"}, {L'~', L"%7E"},
};

}  // namespace

CString UrlEncodeText(const CString& text) {
    CString encoded;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                   [c](const Escape& e) { return e.character == c; });
        if (escape == std::end(kEscapes))
            encoded.AppendChar(c);
        else
            encoded += escape->escape;
    }
    return encoded;
}
