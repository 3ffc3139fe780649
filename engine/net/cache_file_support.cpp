#include "engine/net/cache_file_support.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/win/text_convert.h"

namespace jov::net {

std::time_t CacheClockNow() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

std::string TextModeBytes(const CString& content) {
    std::wstring text;
    text.reserve(static_cast<size_t>(content.GetLength()) + 16);
    for (wchar_t c : content.str()) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            text += L'#';
        } else {
            if (c == L'\n') text += L'\r';
            text += c;
        }
    }
    return Utf8FromWide(text);
}

CString CacheFileOpenFailureText(const CString& fileName, int error) {
    const bool inUse = error == EBUSY || error == ETXTBSY;
    return CString(L"JOV: ") + fileName +
           (inUse ? L"  Already in Use, Cannot Open" : L"  An OS File Error Occured, Cannot Open");
}

void ReportCacheFileOpenFailure(const CString& fileName, int error) {
    std::fprintf(stderr, "%s\n", CacheFileOpenFailureText(fileName, error).ToUtf8().c_str());
}

}  // namespace jov::net
