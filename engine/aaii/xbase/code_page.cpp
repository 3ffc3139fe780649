#include "engine/aaii/xbase/code_page.h"

namespace jov::xbase {
namespace {

// Windows-1252 0x80-0x9F; zero where the code page leaves a byte undefined (it passes as is).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t CharOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kCp1252High[byte - 0x80] != 0) return kCp1252High[byte - 0x80];
    return byte;
}

}  // namespace

int CodePageOfDriver(std::uint8_t driver) {
    switch (driver) {
        case 0x01:
            return 437;
        case 0x02:
        case 0x64:
            return 850;
        default:
            return 1252;
    }
}

std::string DecodeSingleByte(std::string_view raw, int) {
    std::string out;
    out.reserve(raw.size());
    for (unsigned char byte : raw) AppendUtf8(out, CharOf(byte));
    return out;
}

std::wstring DecodeSingleByteWide(std::string_view raw, int) {
    std::wstring out(raw.size(), L' ');
    for (std::size_t i = 0; i < raw.size(); ++i)
        out[i] = static_cast<wchar_t>(CharOf(static_cast<unsigned char>(raw[i])));
    return out;
}

}  // namespace jov::xbase
