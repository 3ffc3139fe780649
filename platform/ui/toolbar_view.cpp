#include "platform/ui/toolbar_view.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

namespace {

// The bars made so far and not yet destroyed (a bar whose window went keeps its place here
// without a face until it is destroyed).
std::mutex gBarsLock;
std::vector<const ToolbarView*> gBars;

void Forget(const ToolbarView& bar) {
    const std::lock_guard<std::mutex> lock(gBarsLock);
    gBars.erase(std::remove(gBars.begin(), gBars.end(), &bar), gBars.end());
}

}  // namespace

ToolbarView::ToolbarView() = default;

ToolbarView::~ToolbarView() {
    Destroy();
    Forget(*this);
}

bool ToolbarView::Create(HostWindow host, SIZE imageSize, std::vector<ToolbarItem> items, Events events) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeToolbar(*this, host, imageSize, items, std::move(events));
    if (!face_) return false;
    items_ = std::move(items);
    const std::lock_guard<std::mutex> lock(gBarsLock);
    if (std::find(gBars.begin(), gBars.end(), this) == gBars.end()) gBars.push_back(this);
    return true;
}

std::vector<const ToolbarView*> ToolbarView::GetMadeBars() {
    const std::lock_guard<std::mutex> lock(gBarsLock);
    std::vector<const ToolbarView*> made;
    for (const ToolbarView* bar : gBars)
        if (bar->IsCreated()) made.push_back(bar);
    return made;
}

void ToolbarView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

void ToolbarView::ShowButtonState(int item, bool enabled, bool pressed) {
    if (face_) face_->ShowButtonState(item, enabled, pressed);
}

void ToolbarView::SetListItems(int item, const std::vector<CString>& texts, int selection) {
    if (face_) face_->SetListItems(item, texts, selection);
}

void ToolbarView::SetDate(int item, double oleDate) {
    if (face_) face_->SetDate(item, oleDate);
}

void ToolbarView::SetEditText(int item, const CString& text) {
    if (face_) face_->SetEditText(item, text);
}

void ToolbarView::ShowItem(int item, bool shown) {
    if (face_) face_->ShowItem(item, shown);
}

void ToolbarView::LayOut() {
    if (face_) face_->LayOut();
}

bool ToolbarView::GetItemScreenRect(int item, RECT& rect) const {
    return face_ && face_->GetItemScreenRect(item, rect);
}

bool ToolbarView::ShowsPicture(int item) const { return face_ && face_->ShowsPicture(item); }

bool ToolbarView::IsShownEnabled(int item) const { return face_ && face_->IsShownEnabled(item); }

bool ToolbarView::IsShownPressed(int item) const { return face_ && face_->IsShownPressed(item); }

CString ToolbarView::GetShownTooltip(int item) const {
    return face_ ? face_->GetShownTooltip(item) : CString();
}

CString ToolbarView::GetShownEditText(int item) const {
    return face_ ? face_->GetShownEditText(item) : CString();
}

int ToolbarView::GetHeight() const { return face_ ? face_->GetHeight() : 0; }

}  // namespace jov::ui
