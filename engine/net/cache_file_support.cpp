#include "engine/net/cache_file_support.h"

#include <cstdint>

#include "platform/win/file.h"
#include "platform/win/message_box.h"

namespace jov::net {

CString TextModeContent(const CString& content) {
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
    return CString(std::move(text));
}

CString CacheFileOpenFailureText(const CString& fileName, int cause) {
    switch (cause) {
        case CFileException::none:
        case CFileException::genericException:
        case CFileException::fileNotFound:
            return {};
        case CFileException::sharingViolation:
            return CString(L"JOV: ") + fileName + L"  Already in Use, Cannot Open";
        default:
            return CString(L"JOV: ") + fileName + L"  An OS File Error Occured, Cannot Open";
    }
}

void ReportCacheFileOpenFailure(const CString& fileName, int cause) {
    const CString text = CacheFileOpenFailureText(fileName, cause);
    if (!text.IsEmpty()) AfxMessageBox(text, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

}  // namespace jov::net
