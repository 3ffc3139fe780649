#include "platform/ui/file_dialog.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"

namespace jov::ui {

namespace {

struct ChooserSlot {
    std::mutex lock;
    FileDialog::Chooser chooser;
};

ChooserSlot& Slot() {
    static ChooserSlot slot;
    return slot;
}

FileDialog::Chooser CurrentChooser() {
    std::lock_guard<std::mutex> guard(Slot().lock);
    return Slot().chooser;
}

bool FileExists(const CString& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(jov::NativePath(path.GetString()), error);
}

}  // namespace

CString FileDialog::TitleOf(const Request& request) {
    if (!request.title.IsEmpty()) return request.title;
    return request.mode == Mode::Open ? CString(L"Open") : CString(L"Save As");
}

CString FileDialog::WithDefaultExtension(const CString& path, const CString& extension) {
    CString added = extension;
    if (added.IsEmpty() || added == L".") return path;
    if (added[0] != L'.') added = CString(L".") + added;
    const int slash = path.ReverseFind(L'/');
    const CString name = path.Mid(slash + 1);
    // A leading dot names a hidden file, not an extension.
    const int dot = name.ReverseFind(L'.');
    if (name.IsEmpty() || dot > 0) return path;
    return path + added;
}

FileDialog::Chooser FileDialog::SetChooser(Chooser chooser) {
    std::lock_guard<std::mutex> guard(Slot().lock);
    std::swap(Slot().chooser, chooser);
    return chooser;
}

std::optional<CString> FileDialog::Run(Request request) {
    for (;;) {
        std::optional<CString> chosen;
        if (const Chooser chooser = CurrentChooser())
            chosen = chooser(request);
        else if (OnToolkitThread())
            chosen = Faces().ChooseFile(request);
        if (!chosen || chosen->IsEmpty()) return std::nullopt;
        if (request.mode == Mode::Open) return chosen;
        const CString path = WithDefaultExtension(*chosen, request.defaultExtension);
        if (!FileExists(path)) return path;
        CString question;
        question.Format(L"%s already exists.\nDo you want to replace it?", path.GetString());
        if (::MessageBox(nullptr, question, L"Confirm Save As", MB_YESNO | MB_ICONWARNING) == IDYES)
            return path;
        request.proposedPath = path;
    }
}

}  // namespace jov::ui
