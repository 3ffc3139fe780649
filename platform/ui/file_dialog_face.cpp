#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/ui/modal_run.h"
#include "platform/ui/wx_face.h"

namespace jov::ui::faces {

namespace {

// The toolkit's filter text: label and pattern after each other, all joined by '|'.
wxString WildcardOf(const std::vector<FileDialog::Filter>& filters) {
    wxString wildcard;
    for (const FileDialog::Filter& filter : filters) {
        if (!wildcard.empty()) wildcard += '|';
        wildcard += Wx(filter.label) + '|' + Wx(filter.pattern);
    }
    return wildcard.empty() ? wxString("*") : wildcard;
}

}  // namespace

std::optional<CString> ChooseFile(const FileDialog::Request& request) {
    const wxString proposed = Wx(request.proposedPath);
    wxString folder, name;
    if (!proposed.empty() && wxFileName::DirExists(proposed)) {
        folder = proposed;
    } else if (!proposed.empty()) {
        const wxFileName file(proposed);
        folder = file.GetPath();
        name = file.GetFullName();
    }
    // The prompt before replacing a file is the caller's: it asks about the name with its
    // default extension added.
    const long style = request.mode == FileDialog::Mode::Open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE;
    wxFileDialog dialog(nullptr, Wx(FileDialog::TitleOf(request)), folder, name, WildcardOf(request.filters),
                        style);
    if (RunModalDialog(dialog) != wxID_OK) return std::nullopt;
    return FromWx(dialog.GetPath());
}

}  // namespace jov::ui::faces
