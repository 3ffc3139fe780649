// A ribbon's tab on the desktop: a small frame whose groups stand side by side, each a row of
// large buttons of one size above the group's label. A button's picture stands above its label;
// a long label takes two lines, as a large button's does on a ribbon.

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <vector>

#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"

namespace jov::ui::faces {

namespace {

// A label of more than this many characters breaks at the blank nearest its middle.
constexpr int kOneLineLabel = 12;

wxString LargeButtonLabel(const CString& label) {
    const std::wstring text = label.str();
    if (static_cast<int>(text.size()) <= kOneLineLabel) return Wx(label);
    const std::size_t middle = text.size() / 2;
    std::size_t best = std::wstring::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == L' ' &&
            (best == std::wstring::npos ||
             (i > middle ? i - middle : middle - i) < (best > middle ? best - middle : middle - best)))
            best = i;
    if (best == std::wstring::npos) return Wx(label);
    return wxString(text.substr(0, best)) + "\n" + wxString(text.substr(best + 1));
}

wxBitmap PictureOf(const std::vector<std::uint8_t>& png) {
    if (png.empty()) return wxBitmap();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(png.data(), png.size());
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

// What decides the window's layout: a change of it builds the buttons anew, any other change
// (a toggle's state, a tip) is drawn on the buttons there are.
struct Shape {
    std::vector<std::vector<std::pair<CString, bool>>> groups;  // per visible group: id, toggles
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const RibbonTabWindow::Content& content) {
    Shape shape;
    for (const RibbonTabWindow::Group& group : content.groups) {
        if (!group.visible) continue;
        auto& ids = shape.groups.emplace_back();
        for (const RibbonTabWindow::Button& button : group.buttons)
            if (button.visible) ids.emplace_back(button.id, button.toggles);
    }
    return shape;
}

class RibbonTabFrame final : public WxFace<RibbonTabWindow::Face, wxFrame> {
  public:
    explicit RibbonTabFrame(RibbonTabWindow& owner)
        : WxFace(nullptr, wxID_ANY, Wx(owner.GetContent().title), wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
          owner_(owner),
          panel_(new wxPanel(this)) {
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.Close(); });
        Build();
        CentreOnScreen();
        KeepInsideWorkArea(this);
    }

    void ShowContent() override {
        SetTitle(Wx(owner_.GetContent().title));
        if (ShapeOf(owner_.GetContent()) == shape_)
            DrawStates();
        else
            Build();
    }

  private:
    void Build() {
        panel_->DestroyChildren();
        buttons_.clear();
        const RibbonTabWindow::Content& content = owner_.GetContent();
        shape_ = ShapeOf(content);
        int x = RibbonTabWindow::kMargin;
        int bottom = 0;
        bool first = true;
        for (const RibbonTabWindow::Group& group : content.groups) {
            if (!group.visible) continue;
            if (!first) {
                new wxStaticLine(panel_, wxID_ANY, wxPoint(x, RibbonTabWindow::kMargin), wxSize(1, 1),
                                 wxLI_VERTICAL);
                x += RibbonTabWindow::kGap;
            }
            first = false;
            std::vector<wxAnyButton*> row;
            for (const RibbonTabWindow::Button& button : group.buttons)
                if (button.visible) row.push_back(MakeButton(button));
            // The buttons of a group are one size: the largest any of them needs.
            wxSize size(RibbonTabWindow::kMinButtonWidth, RibbonTabWindow::kMinButtonHeight);
            for (wxAnyButton* button : row) size.IncTo(button->GetBestSize());
            const int groupLeft = x;
            for (wxAnyButton* button : row) {
                button->SetSize(x, RibbonTabWindow::kMargin, size.x, size.y);
                x += size.x + RibbonTabWindow::kGap;
            }
            if (!row.empty()) x -= RibbonTabWindow::kGap;
            auto* label = new wxStaticText(panel_, wxID_ANY, Wx(group.label));
            const wxSize labelSize = label->GetBestSize();
            const int groupWidth = std::max(x - groupLeft, labelSize.x);
            label->SetPosition(wxPoint(groupLeft + (groupWidth - labelSize.x) / 2,
                                       RibbonTabWindow::kMargin + size.y + RibbonTabWindow::kGap / 2));
            x = groupLeft + groupWidth + RibbonTabWindow::kGap;
            bottom = std::max(bottom, label->GetRect().GetBottom());
        }
        for (wxWindow* child : panel_->GetChildren())
            if (auto* line = dynamic_cast<wxStaticLine*>(child))
                line->SetSize(1, bottom - RibbonTabWindow::kMargin);
        const int width =
            std::max(x - RibbonTabWindow::kGap + RibbonTabWindow::kMargin, 2 * RibbonTabWindow::kMargin);
        SetClientSize(width, bottom + 1 + RibbonTabWindow::kMargin);
        panel_->SetSize(GetClientSize());
        DrawStates();
    }

    wxAnyButton* MakeButton(const RibbonTabWindow::Button& model) {
        wxAnyButton* button = nullptr;
        const CString id = model.id;
        if (model.toggles) {
            auto* toggle = new wxToggleButton(panel_, wxID_ANY, LargeButtonLabel(model.label));
            toggle->SetValue(model.pressed);
            toggle->Bind(wxEVT_TOGGLEBUTTON, [this, id, toggle](wxCommandEvent&) {
                // The owner's answer says how the toggle stands, not the click.
                toggle->SetValue(!toggle->GetValue());
                Clicked(id);
            });
            button = toggle;
        } else {
            auto* push = new wxButton(panel_, wxID_ANY, LargeButtonLabel(model.label));
            push->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Clicked(id); });
            button = push;
        }
        if (const wxBitmap picture = PictureOf(model.picture); picture.IsOk())
            button->SetBitmap(picture, wxTOP);
        button->SetToolTip(Wx(RibbonTabWindow::ToolTipOf(model)));
        button->Enable(model.enabled);
        buttons_.push_back({id, button});
        return button;
    }

    void DrawStates() {
        for (const auto& [id, window] : buttons_)
            for (const RibbonTabWindow::Group& group : owner_.GetContent().groups)
                for (const RibbonTabWindow::Button& model : group.buttons) {
                    if (model.id != id) continue;
                    if (auto* toggle = dynamic_cast<wxToggleButton*>(window)) toggle->SetValue(model.pressed);
                    window->SetLabel(LargeButtonLabel(model.label));
                    window->SetToolTip(Wx(RibbonTabWindow::ToolTipOf(model)));
                    window->Enable(model.enabled);
                }
    }

    // The click reaches the owner after the button's event: what it does may build the
    // buttons anew.
    void Clicked(const CString& id) {
        CallAfter([this, id] { owner_.Click(id); });
    }

    RibbonTabWindow& owner_;
    wxPanel* panel_;
    Shape shape_;
    std::vector<std::pair<CString, wxAnyButton*>> buttons_;
};

}  // namespace

RibbonTabWindow::Face* MakeRibbonTabWindow(RibbonTabWindow& owner) { return new RibbonTabFrame(owner); }

}  // namespace jov::ui::faces
