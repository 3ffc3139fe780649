#pragma once
// GUIDs: class, interface and library identifiers, their braced text form and equality.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/com/export.h"
#include "platform/win/win_types.h"

struct JOV_COM_API GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace jov::com {

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", with or without braces; false on any other text.
constexpr bool ParseGuid(std::wstring_view text, GUID& out) {
    if (text.size() == 38) {
        if (text.front() != L'{' || text.back() != L'}') return false;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return false;
    auto hex = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    std::uint8_t bytes[16] = {};
    int n = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != L'-') return false;
            ++i;
            continue;
        }
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    out.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                (std::uint32_t(bytes[2]) << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
    return true;
}

// A GUID constant from its text, checked at compile time.
consteval GUID GuidLiteral(const wchar_t* text) {
    GUID g{};
    std::size_t len = 0;
    while (text[len]) ++len;
    if (!ParseGuid(std::wstring_view(text, len), g)) throw "malformed GUID literal";
    return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, as Windows writes it.
JOV_COM_API std::wstring GuidText(REFGUID guid);

}  // namespace jov::com

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept {
        std::uint64_t a = (std::uint64_t(g.Data1) << 32) | (std::uint64_t(g.Data2) << 16) | g.Data3;
        std::uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = (b << 8) | g.Data4[i];
        return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

// The text form: StringFromGUID2 writes it into a buffer (39 characters with the terminator) and
// answers the characters written, 0 when the buffer is too small; StringFromCLSID and
// StringFromIID allocate it with CoTaskMemAlloc.
JOV_COM_API int StringFromGUID2(REFGUID guid, wchar_t* buffer, int cchMax);
JOV_COM_API HRESULT StringFromCLSID(REFCLSID clsid, wchar_t** text);
JOV_COM_API HRESULT StringFromIID(REFIID iid, wchar_t** text);
// Braced text only; CO_E_CLASSSTRING (E_INVALIDARG for IIDs) otherwise.
JOV_COM_API HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid);
JOV_COM_API HRESULT IIDFromString(const wchar_t* text, IID* iid);
// A new random (version 4) GUID.
JOV_COM_API HRESULT CoCreateGuid(GUID* guid);

// Task memory, as the COM allocator hands it out: text answers of the Co calls.
JOV_COM_API void* CoTaskMemAlloc(std::size_t size);
JOV_COM_API void* CoTaskMemRealloc(void* block, std::size_t size);
JOV_COM_API void CoTaskMemFree(void* block);
