#include <wx/checklst.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "platform/ui/floating_cascade.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

class ColumnChooser::ToolkitFace final : public WxFace<ColumnChooser::Face, wxFrame> {
  public:
    ToolkitFace(const CString& title, ColumnChooser& owner)
        : WxFace(nullptr, wxID_ANY, wxString(title.GetString()), wxDefaultPosition, wxSize(220, 260),
                 wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW),
          owner_(&owner) {
        list_ = new wxCheckListBox(this, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list_, 1, wxEXPAND | wxALL, 4);
        SetSizer(sizer);
        list_->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) { Toggled(e.GetInt()); });
        // Space ticks or unticks the selected column, as the mouse does on its box.
        list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            const int item = list_->GetSelection();
            if (e.GetKeyCode() != WXK_SPACE || item == wxNOT_FOUND) {
                e.Skip();
                return;
            }
            list_->Check(static_cast<unsigned>(item), !list_->IsChecked(static_cast<unsigned>(item)));
            Toggled(item);
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            if (owner_) owner_->face_ = nullptr;
            Destroy();
        });
    }

    void Fill(const std::vector<ColumnChoice>& columns, OnToggle onToggle) override {
        columns_ = columns;
        onToggle_ = std::move(onToggle);
        list_->Clear();
        for (const ColumnChoice& column : columns_) {
            const unsigned item = list_->Append(wxString(column.caption.GetString()));
            list_->Check(item, column.shown);
        }
        if (!columns_.empty()) list_->SetSelection(0);
        list_->SetFocus();
    }

    void PlaceBeside(const RECT& list) override {
        const int display = wxDisplay::GetFromPoint(wxPoint(list.left, list.top));
        const wxRect area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const RECT place = jov::ui::PlaceBeside(
            list, SIZE{GetSize().x, GetSize().y},
            RECT{area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1});
        Move(place.left, place.top);
    }

    // The owner is going: the window closes on its own later.
    void Orphan() override {
        owner_ = nullptr;
        onToggle_ = nullptr;
    }

  private:
    void Toggled(int item) {
        if (item < 0 || item >= static_cast<int>(columns_.size())) return;
        ColumnChoice& column = columns_[static_cast<size_t>(item)];
        const bool wanted = list_->IsChecked(static_cast<unsigned>(item));
        const bool accepted = !column.locked && onToggle_ && onToggle_(item, wanted);
        if (accepted)
            column.shown = wanted;
        else
            list_->Check(static_cast<unsigned>(item), column.shown);
    }

    ColumnChooser* owner_;
    wxCheckListBox* list_ = nullptr;
    std::vector<ColumnChoice> columns_;
    OnToggle onToggle_;
};

ColumnChooser::Face* faces::MakeColumnChooser(ColumnChooser& owner, const CString& title) {
    return new ColumnChooser::ToolkitFace(title, owner);
}

}  // namespace jov::ui
