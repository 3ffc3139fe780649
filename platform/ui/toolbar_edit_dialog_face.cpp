#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/modal_run.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"

namespace jov::ui::faces {

void RunToolbarEdit(ToolbarEditDialog& owner) {
    ToolbarEditModel& model = owner.GetModel();
    wxDialog dialog(nullptr, wxID_ANY, Wx(owner.GetCaption()));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, "Toolbar buttons:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    wxArrayString labels;
    for (int i = 0; i < model.GetCount(); ++i) labels.Add(Wx(model.GetLabel(i)));
    auto* list = new wxCheckListBox(&dialog, wxID_ANY, wxDefaultPosition,
                                    wxSize(dialog.GetCharWidth() * 32, dialog.GetCharHeight() * 14), labels);
    // The ticks as the bar has them.
    const auto showModel = [&model, list] {
        for (int i = 0; i < model.GetCount() && i < static_cast<int>(list->GetCount()); ++i)
            list->Check(static_cast<unsigned>(i), model.IsVisible(i));
    };
    showModel();
    list->Bind(wxEVT_CHECKLISTBOX, [&model, list](wxCommandEvent& event) {
        const int index = event.GetInt();
        model.SetVisible(index, list->IsChecked(static_cast<unsigned>(index)));
    });
    column->Add(list, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = new wxButton(&dialog, wxID_ANY, "&Reset");
    reset->Bind(wxEVT_BUTTON, [&model, showModel](wxCommandEvent&) {
        model.Reset();
        showModel();
    });
    buttons->Add(reset, 0, wxALL, 4);
    auto* close = new wxButton(&dialog, wxID_CANCEL, "Close");
    close->SetDefault();
    buttons->Add(close, 0, wxALL, 4);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 4);
    dialog.SetSizerAndFit(column);
    dialog.CentreOnScreen();
    KeepInsideWorkArea(&dialog);
    list->SetFocus();
    if (model.GetCount() > 0) list->SetSelection(0);
    RunModalDialog(dialog);
}

}  // namespace jov::ui::faces
