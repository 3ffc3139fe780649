#include "platform/win/text_convert.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace jov {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsValidScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The length of the leading run of ASCII. Narrow text is looked at eight bytes at a time: a
// word with no high bit set holds nothing but ASCII.
template <typename In>
std::size_t AsciiRunLength(In in) {
    std::size_t n = 0;
    if constexpr (sizeof(typename In::value_type) == 1) {
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        for (std::uint64_t word = 0; n + sizeof word <= in.size(); n += sizeof word) {
            std::memcpy(&word, in.data() + n, sizeof word);
            if (word & kHighBits) break;
        }
    }
    while (n < in.size() && static_cast<std::uint32_t>(
                                static_cast<std::make_unsigned_t<typename In::value_type>>(in[n])) < 0x80)
        ++n;
    return n;
}

// The leading run of ASCII (most texts are nothing else) in one step: the output is made to the
// run's length straight from its characters, neither filled first nor appended to one by one.
// The index where the rest starts.
template <typename Out, typename In>
std::size_t CopyAsciiRun(Out& out, In in) {
    const std::size_t n = AsciiRunLength(in);
    // Below 0x80 every character is the same number in every one of these types.
    out = Out(in.data(), in.data() + n);
    return n;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (!IsValidScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (!IsValidScalar(c)) c = kReplacement;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The characters of UTF-8 from `i` on, each given to `emit`; an invalid sequence is one
// U+FFFD, and decoding resumes at the first byte that did not belong to it.
template <typename Emit>
void DecodeUtf8(std::string_view in, std::size_t i, Emit emit) {
    const std::size_t n = in.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            emit(static_cast<char32_t>(b0));
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, c = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, c = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, c = b0 & 0x07, min = 0x10000;
        } else {
            emit(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(in[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(in[j]) & 0x3F);
        }
        emit(ok && c >= min && IsValidScalar(c) ? c : kReplacement);
        i = j;
    }
}

// The characters of UTF-16 from `i` on, each given to `emit`; a lone surrogate is U+FFFD.
template <typename Emit>
void DecodeUtf16(std::u16string_view in, std::size_t i, Emit emit) {
    for (; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        emit(c);
    }
}

}  // namespace

std::wstring WideFromUtf8(std::string_view in) {
    std::wstring out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size());
    DecodeUtf8(in, ascii, [&](char32_t c) { out.push_back(static_cast<wchar_t>(c)); });
    return out;
}

std::string Utf8FromWide(std::wstring_view in) {
    std::string out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size() + (in.size() - ascii) * 2);
    for (std::size_t i = ascii; i < in.size(); ++i) AppendUtf8(out, static_cast<char32_t>(in[i]));
    return out;
}

std::u16string Utf16FromWide(std::wstring_view in) {
    std::u16string out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size());
    for (std::size_t i = ascii; i < in.size(); ++i) AppendUtf16(out, static_cast<char32_t>(in[i]));
    return out;
}

std::wstring WideFromUtf16(std::u16string_view in) {
    std::wstring out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size());
    DecodeUtf16(in, ascii, [&](char32_t c) { out.push_back(static_cast<wchar_t>(c)); });
    return out;
}

std::u16string Utf16FromUtf8(std::string_view in) {
    std::u16string out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size());
    DecodeUtf8(in, ascii, [&](char32_t c) { AppendUtf16(out, c); });
    return out;
}

std::string Utf8FromUtf16(std::u16string_view in) {
    std::string out;
    const std::size_t ascii = CopyAsciiRun(out, in);
    if (ascii == in.size()) return out;
    out.reserve(in.size() + (in.size() - ascii) * 2);
    DecodeUtf16(in, ascii, [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

}  // namespace jov
