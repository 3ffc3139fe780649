#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Eight bytes in front of the text keep it 8-aligned; the byte length sits right before it.
constexpr std::size_t kHeader = 8;

std::uint32_t& ByteLength(BSTR s) { return reinterpret_cast<std::uint32_t*>(s)[-1]; }

BSTR Allocate(UINT length) {
    constexpr std::size_t kMaxChars =
        (std::numeric_limits<std::uint32_t>::max() - kHeader) / sizeof(OLECHAR) - 1;
    if (length > kMaxChars) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    BSTR s = reinterpret_cast<BSTR>(block + kHeader);
    ByteLength(s) = static_cast<std::uint32_t>(bytes);
    s[length] = 0;
    return s;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    BSTR s = Allocate(length);
    if (!s) return nullptr;
    if (text)
        std::memcpy(s, text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
    else
        std::memset(s, 0, static_cast<std::size_t>(length) * sizeof(OLECHAR));
    return s;
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    if (!target) return FALSE;
    return SysReAllocStringLen(target, text, text ? static_cast<UINT>(std::wcslen(text)) : 0);
}

INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
    if (!target) return FALSE;
    // The new text may be a part of the old one: copy before freeing.
    BSTR fresh = SysAllocStringLen(text, length);
    if (!fresh) return FALSE;
    SysFreeString(*target);
    *target = fresh;
    return TRUE;
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<unsigned char*>(text) - kHeader);
}

UINT SysStringLen(BSTR text) { return text ? ByteLength(text) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR text) { return text ? ByteLength(text) : 0; }
