#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <string>

#include "platform/ui/link_control.h"
#include "platform/ui/modal_run.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

wxBitmapBundle BundleOf(std::string_view svg, wxSize size) {
    if (svg.empty() || size.x <= 0 || size.y <= 0) return {};
    std::string text(svg);
    return wxBitmapBundle::FromSVG(text.data(), size);
}

// The picture at the window's scale, or an invalid bitmap when its image is missing or too small.
wxBitmap PictureBitmap(const InfoDialog::Picture& picture, const wxWindow& window) {
    const std::string_view svg = FindResource(
        picture.kind == InfoDialog::Picture::Kind::Icon ? ResourceKind::Icon : ResourceKind::Image,
        picture.resource);
    const wxSize declared = DeclaredSize(svg);
    const wxBitmapBundle bundle = BundleOf(svg, declared);
    if (!bundle.IsOk()) return {};
    const wxBitmap whole = bundle.GetBitmap(window.FromDIP(declared));
    if (!whole.IsOk() || picture.cell < 0) return whole;
    const int cell = window.FromDIP(picture.cellSize);
    const wxRect cut(picture.cell * cell, 0, cell, cell);
    if (cell <= 0 || cut.GetRight() >= whole.GetWidth() || cut.GetBottom() >= whole.GetHeight()) return {};
    return whole.GetSubBitmap(cut);
}

// How far the fade-in rises each step, and how often.
constexpr int kFadeStep = 25;
constexpr int kFadeIntervalMs = 30;

}  // namespace

class InfoDialog::ToolkitFace final : public WxFace<InfoDialog::Face, wxDialog> {
  public:
    explicit ToolkitFace(InfoDialog& owner)
        : WxFace(nullptr, wxID_ANY, wxString(owner.content_.caption.GetString())), owner_(owner) {
        // The picture stands left of the texts, the OK button below them on the right.
        auto* outer = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* column = new wxBoxSizer(wxVERTICAL);
        const Content& content = owner.content_;
        if (content.picture.resource != 0) {
            const wxBitmap bitmap = PictureBitmap(content.picture, *this);
            if (bitmap.IsOk()) {
                picture_ = new wxStaticBitmap(this, wxID_ANY, bitmap);
                row->Add(picture_, 0, wxALL, 6);
            }
        }
        row->Add(column, 1, wxEXPAND);
        outer->Add(row, 1, wxEXPAND);
        if (content.smallIcon != 0) {
            const wxBitmapBundle icon =
                BundleOf(FindResource(ResourceKind::Icon, content.smallIcon), wxSize(16, 16));
            if (icon.IsOk()) SetIcon(icon.GetIcon(wxSize(16, 16)));
        }
        for (const CString& line : owner.content_.lines)
            column->Add(new wxStaticText(this, wxID_ANY, wxString(line.GetString())), 0, wxALL, 6);
        for (const Link& link : owner.content_.links) {
            if (link.label.IsEmpty()) continue;
            // The click hands on the given address, even an empty one.
            const CString address = link.address;
            wxWindow* control = MakeLinkControl(this, link.label, address, [this, address] {
                if (owner_.events_.onLink) owner_.events_.onLink(address);
            });
            column->Add(control, 0, wxALL, 6);
        }
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        outer->Add(ok, 0, wxALL | wxALIGN_RIGHT, 6);
        SetSizerAndFit(outer);
        SetEscapeId(wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { owner_.Close(); }, wxID_OK);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.Close(); });
        Place();
        KeepInsideWorkArea(this);
        if (content.opacity < 255 && CanSetTransparent()) {
            if (content.fadeIn) {
                SetTransparent(0);
                fade_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FadeStep(); });
                fade_.Start(kFadeIntervalMs);
            } else {
                SetTransparent(content.opacity);
            }
        }
    }

    bool GetPictureSize(int& width, int& height) const override {
        if (!picture_ || !picture_->IsShownOnScreen()) return false;
        const wxSize size = picture_->GetBitmap().GetSize();
        width = size.x;
        height = size.y;
        return size.x > 0 && size.y > 0;
    }
    void RunModalFace() override { RunModalDialog(*this); }
    void EndModalRun() override {
        if (IsModal()) EndModal(wxID_OK);
    }

  private:
    void Place() {
        if (owner_.content_.placement == Placement::Centred) {
            CentreOnScreen();
            return;
        }
        const int index = wxDisplay::GetFromWindow(this);
        const wxRect area =
            wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
        const wxSize size = GetSize();
        const Rect place = NotificationAreaPlace({area.x, area.y, area.width, area.height}, size.x, size.y);
        Move(place.x, place.y);
    }

    void FadeStep() {
        alpha_ = std::min<int>(alpha_ + kFadeStep, owner_.content_.opacity);
        SetTransparent(static_cast<wxByte>(alpha_));
        if (alpha_ >= owner_.content_.opacity) fade_.Stop();
    }

    InfoDialog& owner_;
    wxStaticBitmap* picture_ = nullptr;
    wxTimer fade_;
    int alpha_ = 0;
};

InfoDialog::Face* faces::MakeInfoDialog(InfoDialog& owner) { return new InfoDialog::ToolkitFace(owner); }

}  // namespace jov::ui
