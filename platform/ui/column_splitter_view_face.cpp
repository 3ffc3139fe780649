#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <vector>

#include "platform/ui/column_splitter_view.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

// A panel holding a filling panel per column at the owner's widths, with a bar between two
// columns that the mouse drags. Columns wider than the panel are cut off at its right edge.
class ColumnSplitterView::ToolkitFace final : public wxPanel, public ColumnSplitterView::Face {
  public:
    ToolkitFace(ColumnSplitterView& owner, wxWindow* host)
        : wxPanel(host, wxID_ANY, wxDefaultPosition, host->GetClientSize(), wxCLIP_CHILDREN), owner_(&owner) {
        for (int column = 0; column < owner.GetColumnCount(); ++column)
            panes_.push_back(new FillingPanel(this));
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            PlaceColumns();
            CallAfter([this] {
                if (owner_) owner_->OnResized();
            });
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnMotion(event); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnLeftDown(event); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndDrag(); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragged_ = -1; });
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
        return column >= 0 && column < static_cast<int>(panes_.size())
                   ? HostOf(panes_[static_cast<size_t>(column)])
                   : HostWindow();
    }
    SIZE GetFaceSize() const override {
        const wxSize size = GetClientSize();
        return SIZE{size.x, size.y};
    }
    void PlaceColumns() override {
        if (!owner_) return;
        const int height = GetClientSize().y;
        for (size_t column = 0; column < panes_.size(); ++column) {
            const int index = static_cast<int>(column);
            panes_[column]->SetSize(owner_->GetColumnLeft(index), 0, owner_->GetColumnWidth(index), height);
        }
    }

  private:
    // The column whose bar is under x, or -1.
    int BarAt(int x) const {
        for (int column = 0; column + 1 < static_cast<int>(panes_.size()); ++column) {
            const int bar = owner_->GetColumnLeft(column) + owner_->GetColumnWidth(column);
            if (x >= bar && x < bar + kBarWidth) return column;
        }
        return -1;
    }
    void OnLeftDown(wxMouseEvent& event) {
        if (!owner_ || (dragged_ = BarAt(event.GetX())) < 0) return;
        CaptureMouse();
    }
    void OnMotion(wxMouseEvent& event) {
        if (!owner_) return;
        if (dragged_ >= 0 && event.LeftIsDown()) {
            owner_->OnBarDragged(dragged_, event.GetX() - owner_->GetColumnLeft(dragged_));
            return;
        }
        SetCursor(BarAt(event.GetX()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    }
    void EndDrag() {
        dragged_ = -1;
        if (HasCapture()) ReleaseMouse();
    }

    ColumnSplitterView* owner_;
    std::vector<wxWindow*> panes_;
    int dragged_ = -1;
};

namespace faces {

ColumnSplitterView::Face* MakeColumnSplitter(ColumnSplitterView& owner, HostWindow host) {
    return new ColumnSplitterView::ToolkitFace(owner, HostedIn(host));
}

}  // namespace faces

}  // namespace jov::ui
