#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/modal_run.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"

namespace jov::ui::faces {

bool RunTextPrompt(const TextPromptDialog::Layout& layout, CString& text) {
    wxDialog dialog(nullptr, wxID_ANY, Wx(layout.caption));
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (!layout.shownLabel.IsEmpty()) {
        auto* shown = new wxBoxSizer(wxHORIZONTAL);
        shown->Add(new wxStaticText(&dialog, wxID_ANY, Wx(layout.shownLabel)), 0, wxRIGHT, 8);
        shown->Add(new wxStaticText(&dialog, wxID_ANY, Wx(layout.shownText)), 1);
        column->Add(shown, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }
    column->Add(new wxStaticText(&dialog, wxID_ANY, Wx(layout.textLabel)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    // Return in the box presses the default button, OK.
    auto* box = new wxTextCtrl(&dialog, wxID_ANY, Wx(text), wxDefaultPosition,
                               wxSize(dialog.GetCharWidth() * 36, -1));
    column->Add(box, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 4);
    dialog.SetSizerAndFit(column);
    dialog.CentreOnScreen();
    KeepInsideWorkArea(&dialog);
    box->SetFocus();
    box->SelectAll();
    if (RunModalDialog(dialog) != wxID_OK) return false;
    text = FromWx(box->GetValue());
    return true;
}

}  // namespace jov::ui::faces
