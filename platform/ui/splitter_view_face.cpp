#include <wx/splitter.h>

#include "platform/ui/splitter_view.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

// The toolkit's splitter with a filling panel in each column; the first column keeps its width
// when the window is resized.
class SplitterView::ToolkitFace final : public wxSplitterWindow, public SplitterView::Face {
  public:
    ToolkitFace(SplitterView& owner, wxWindow* host)
        : wxSplitterWindow(host, wxID_ANY, wxDefaultPosition, host->GetClientSize(),
                           wxSP_LIVE_UPDATE | wxSP_3DSASH),
          owner_(&owner) {
        panes_[0] = new FillingPanel(this);
        panes_[1] = new FillingPanel(this);
        SetSashGravity(0);
        SplitVertically(panes_[0], panes_[1], owner.GetColumnWidth());
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            CallAfter([this] {
                if (owner_) owner_->OnResized();
            });
        });
        host->PostSizeEvent();
    }
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }

    void Release() override {
        owner_ = nullptr;
        Destroy();
    }
    HostWindow GetPaneHost(int column) const override {
        return column == 0 || column == 1 ? HostOf(panes_[column]) : HostWindow();
    }
    SIZE GetFaceSize() const override {
        const wxSize size = GetClientSize();
        return SIZE{size.x, size.y};
    }
    int GetSashPosition() const override { return wxSplitterWindow::GetSashPosition(); }
    void SetSash(int position, int minimum) override {
        if (minimum > 0) SetMinimumPaneSize(minimum);
        SetSashPosition(position);
    }

  private:
    SplitterView* owner_;
    wxWindow* panes_[2] = {nullptr, nullptr};
};

namespace faces {

SplitterView::Face* MakeSplitter(SplitterView& owner, HostWindow host) {
    return new SplitterView::ToolkitFace(owner, HostedIn(host));
}

}  // namespace faces

}  // namespace jov::ui
