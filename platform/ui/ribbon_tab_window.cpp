#include "platform/ui/ribbon_tab_window.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

RibbonTabWindow::~RibbonTabWindow() {
    if (face_) face_->DestroyFace();
}

bool RibbonTabWindow::Create(const Content& content, Events events) {
    if (created_) return false;
    content_ = content;
    events_ = std::move(events);
    created_ = true;
    if (OnToolkitThread()) {
        face_ = Faces().MakeRibbonTabWindow(*this);
        face_->ShowFace(true);
        face_->RaiseFace();
    }
    return true;
}

void RibbonTabWindow::Update(const Content& content) {
    content_ = content;
    if (face_) face_->ShowContent();
}

const RibbonTabWindow::Button* RibbonTabWindow::Find(const CString& id) const {
    for (const Group& group : content_.groups)
        if (group.visible)
            for (const Button& button : group.buttons)
                if (button.id == id) return &button;
    return nullptr;
}

void RibbonTabWindow::Click(const CString& id) {
    const Button* button = Find(id);
    if (!button || !button->visible || !button->enabled || !events_.onClick) return;
    // The owner may update the window from the click: the id outlives the content.
    const CString clicked = id;
    events_.onClick(clicked);
}

void RibbonTabWindow::Close() {
    if (!created_) return;
    created_ = false;
    if (face_) {
        face_->DestroyFace();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

CString RibbonTabWindow::ToolTipOf(const Button& button) {
    CString tip = button.screenTip;
    CString super = button.superTip;
    super.Trim();
    if (!super.IsEmpty()) tip += (tip.IsEmpty() ? L"" : L"\n\n") + super;
    return tip;
}

}  // namespace jov::ui
