#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>

#include "platform/ui/modal_run.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_face.h"
#include "platform/win/message_box.h"

namespace jov::ui::faces {

namespace {

long StyleOf(UINT type) {
    long style = 0;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            style = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            // The second button, No, as the default where the box asks for it.
            style = wxYES_NO | ((type & MB_DEFMASK) == MB_DEFBUTTON2 ? wxNO_DEFAULT : 0);
            break;
        case MB_YESNOCANCEL:
            style = wxYES_NO | wxCANCEL;
            break;
        default:
            style = wxOK;
            break;
    }
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            style |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            style |= wxICON_QUESTION;
            break;
        case MB_ICONWARNING:
            style |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    return style;
}

int AnswerOf(int result, UINT type) {
    switch (result) {
        case wxID_OK:
            return IDOK;
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        case wxID_CANCEL:
            // Escape on a box without Cancel is its only button.
            return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
        default:
            return DefaultMessageBoxAnswer(type);
    }
}

}  // namespace

void InstallMessageBoxes() {
    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        if (!OnToolkitThread()) return DefaultMessageBoxAnswer(request.type);
        wxMessageDialog dialog(nullptr, wxString(request.text.GetString()),
                               wxString(request.caption.GetString()), StyleOf(request.type));
        return AnswerOf(RunModalMessageBox(dialog), request.type);
    });
}

void RemoveMessageBoxes() { SetMessageBoxHandler(nullptr); }

bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                         const CString& checkText) {
    wxRichMessageDialog dialog(nullptr, wxString(heading.GetString()), wxString(caption.GetString()), wxOK);
    dialog.SetExtendedMessage(wxString(text.GetString()));
    if (!checkText.IsEmpty()) dialog.ShowCheckBox(wxString(checkText.GetString()), false);
    RunModalDialog(dialog);
    return !checkText.IsEmpty() && dialog.IsCheckBoxChecked();
}

}  // namespace jov::ui::faces
