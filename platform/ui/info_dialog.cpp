#include "platform/ui/info_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/toolkit.h"

namespace jov::ui {

class InfoDialog::Face : public wxDialog {
  public:
    explicit Face(InfoDialog& owner)
        : wxDialog(nullptr, wxID_ANY, wxString(owner.content_.caption.GetString())), owner_(owner) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (const CString& line : owner.content_.lines)
            column->Add(new wxStaticText(this, wxID_ANY, wxString(line.GetString())), 0, wxALL, 6);
        for (const Link& link : owner.content_.links) {
            if (link.label.IsEmpty()) continue;
            // The control needs an address to show; the click hands on the given one, even empty.
            auto* control = new wxHyperlinkCtrl(this, wxID_ANY, wxString(link.label.GetString()),
                                                wxString(link.address.IsEmpty() ? link.label.GetString()
                                                                                : link.address.GetString()));
            control->SetToolTip(wxString(link.address.GetString()));
            const CString address = link.address;
            control->Bind(wxEVT_HYPERLINK, [this, address](wxHyperlinkEvent&) {
                if (owner_.events_.onLink) owner_.events_.onLink(address);
            });
            column->Add(control, 0, wxALL, 6);
        }
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        column->Add(ok, 0, wxALL | wxALIGN_RIGHT, 6);
        SetSizerAndFit(column);
        SetEscapeId(wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { owner_.Close(); }, wxID_OK);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.Close(); });
        CentreOnScreen();
    }

  private:
    InfoDialog& owner_;
};

InfoDialog::~InfoDialog() {
    if (face_) face_->Destroy();
}

bool InfoDialog::Create(const Content& content, Events events) {
    if (created_) return false;
    content_ = content;
    events_ = std::move(events);
    created_ = true;
    if (OnToolkitThread()) {
        face_ = new Face(*this);
        face_->Show();
        face_->Raise();
    }
    return true;
}

void InfoDialog::BringToFront() {
    if (face_) {
        face_->Show();
        face_->Raise();
    }
}

void InfoDialog::Close() {
    if (!created_) return;
    created_ = false;
    if (face_) {
        face_->Hide();
        face_->Destroy();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

}  // namespace jov::ui
