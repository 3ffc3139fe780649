#include "platform/com/guid.h"

#include <sys/random.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/com/hresults.h"

namespace jov::com {

std::wstring GuidText(REFGUID g) {
    wchar_t buffer[40];
    std::swprintf(buffer, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return buffer;
}

}  // namespace jov::com

int StringFromGUID2(REFGUID guid, wchar_t* buffer, int cchMax) {
    std::wstring text = jov::com::GuidText(guid);
    if (!buffer || cchMax < static_cast<int>(text.size()) + 1) return 0;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size()) + 1;
}

namespace {

HRESULT AllocText(REFGUID guid, wchar_t** text) {
    if (!text) return E_INVALIDARG;
    std::wstring s = jov::com::GuidText(guid);
    *text = static_cast<wchar_t*>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
    if (!*text) return E_OUTOFMEMORY;
    std::wmemcpy(*text, s.c_str(), s.size() + 1);
    return S_OK;
}

bool ParseBraced(const wchar_t* text, GUID* out) {
    if (!text || !out) return false;
    std::wstring_view view(text);
    return view.size() == 38 && jov::com::ParseGuid(view, *out);
}

}  // namespace

HRESULT StringFromCLSID(REFCLSID clsid, wchar_t** text) { return AllocText(clsid, text); }
HRESULT StringFromIID(REFIID iid, wchar_t** text) { return AllocText(iid, text); }

HRESULT CLSIDFromString(const wchar_t* text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    if (!text || !*text) {
        *clsid = CLSID_NULL;
        return S_OK;
    }
    return ParseBraced(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(const wchar_t* text, IID* iid) {
    if (!iid) return E_INVALIDARG;
    if (!text || !*text) {
        *iid = IID_NULL;
        return S_OK;
    }
    return ParseBraced(text, iid) ? S_OK : E_INVALIDARG;
}

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid) return E_INVALIDARG;
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof(bytes)) {
        ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0) return E_FAIL;
        got += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    guid->Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                  (std::uint32_t(bytes[2]) << 8) | bytes[3];
    guid->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }
void* CoTaskMemRealloc(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }
void CoTaskMemFree(void* block) { std::free(block); }
