#include "platform/win/page_opener.h"

#include <filesystem>

#include "platform/win/file_system.h"
#include "platform/win/message_box.h"

namespace jov {
namespace {

bool IsWebAddress(const CString& page) {
    return page.Find(L"://") > 0 || page.Left(7).CompareNoCase(L"mailto:") == 0;
}

}  // namespace

void SayPageNotOpened(const CString& page, const CString& why) {
    ::MessageBox(nullptr, L"The page cannot be opened:\n" + page + L"\n\n" + why, L"JOV",
                 MB_OK | MB_ICONWARNING);
}

CString PageNotOpenedReason(const CString& page, int openerStatus) {
    std::error_code error;
    if (!IsWebAddress(page) && !std::filesystem::exists(NativePath(page.GetString()), error))
        return L"The page is not there.";
    CString why;
    why.Format(
        L"The program that opens pages (xdg-open) could not open it (status %d): no browser took the page.",
        openerStatus);
    return why;
}

CString NoPageOpenerReason() {
    return L"No program that opens pages was found (xdg-open, of the xdg-utils package).";
}

}  // namespace jov
