#include "platform/ui/grid_view.h"

#include <utility>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

GridView::GridView() = default;

GridView::~GridView() { Destroy(); }

bool GridView::Create(const CString& title, const RECT& rect, GridViewSource& source) {
    if (face_ || !OnToolkitThread()) return false;
    face_ = Faces().MakeGridView(*this, title, rect, source);
    face_->Start();
    return true;
}

bool GridView::Create(HostWindow host, GridViewSource& source) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeChildGridView(*this, host, source);
    if (!face_) return false;
    face_->Start();
    return true;
}

void GridView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

void GridView::RefreshRows() {
    if (face_) face_->RefreshRows();
}

void GridView::RepaintCells() {
    if (face_) face_->RepaintCells();
}

int GridView::GetCellPaintCount() const { return face_ ? face_->GetCellPaintCount() : 0; }

void GridView::SetCellPaintListener(std::function<void()> listener) {
    if (face_) face_->SetCellPaintListener(std::move(listener));
}

void GridView::SetEmptyText(const CString& text) {
    emptyText_ = text;
    if (face_) face_->SetEmptyText(text);
}

bool GridView::IsEmptyTextShown() const { return face_ ? face_->IsEmptyTextShown() : false; }

void GridView::RefreshColumns() {
    if (face_) face_->RefreshColumns();
}

void GridView::RefreshHeader() {
    if (face_) face_->RefreshHeader();
}

void GridView::SetRowHeaderWidth(int width) {
    if (face_) face_->SetRowHeaderWidth(width);
}

bool GridView::IsEditing() const { return face_ ? face_->IsEditing() : false; }

CString GridView::GetEditorText() const { return face_ ? face_->GetEditorText() : CString(); }

int GridView::GetRowHeaderWidth() const { return face_ ? face_->GetRowHeaderWidth() : 0; }

void GridView::SetLineColour(int red, int green, int blue) {
    if (face_) face_->SetLineColour(red, green, blue);
}

void GridView::SetFrozenColumns(int count) {
    if (face_) face_->SetFrozenColumns(count);
}

int GridView::MeasureText(const CString& text) const {
    return face_ ? face_->MeasureText(text) : 8 * text.GetLength();
}

void GridView::SelectCell(int row, int column, bool highlighted) {
    if (face_) face_->SelectCell(row, column, highlighted);
}

bool GridView::GetCellScreenRect(int row, int column, RECT& rect) const {
    return face_ ? face_->GetCellScreenRect(row, column, rect) : false;
}

bool GridView::GetScreenRect(RECT& rect) const {
    if (!face_) return false;
    rect = face_->GetViewScreenRect();
    return true;
}

void GridView::SetFocus() {
    if (face_) face_->FocusGrid();
}

int GridView::GetFontHeight() const { return face_ ? face_->GetFontHeight() : -11; }

void GridView::SetFontHeight(int height) {
    if (face_) face_->SetFontHeight(height);
}

void GridView::SetHeaderLines(int lines) {
    if (face_) face_->SetHeaderLines(lines);
}

int GridView::GetHeaderWidthFor(const CString& caption, bool withButton) const {
    if (face_) return face_->GetHeaderWidthFor(caption, withButton);
    constexpr int kEstimatedCharWidth = 8, kMargins = 6, kButton = 16;
    return kEstimatedCharWidth * caption.GetLength() + kMargins + (withButton ? kButton : 0);
}

std::vector<CString> GridView::GetCutCaptions() const {
    return face_ ? face_->GetCutCaptions() : std::vector<CString>{};
}

CString GridView::GetHeaderTip() const { return face_ ? face_->GetHeaderTip() : CString(); }

int GridView::ScaleForDpi(int pixels) const { return face_ ? face_->ScaleForDpi(pixels) : pixels; }

bool GridView::SetClipboardText(const CString& text) { return face_ ? face_->SetClipboardText(text) : false; }

unsigned GridView::TrackMenu(const std::vector<GridViewMenuItem>& items, POINT clientPoint) {
    return face_ ? face_->TrackMenu(items, clientPoint) : 0;
}

void GridView::ShowFilterPopup(int column, const std::vector<GridViewMenuItem>& menu,
                               const GridFilterEdit& edit, std::function<void(const GridFilterEdit&)> onOk,
                               std::function<void(unsigned)> onCommand,
                               std::function<void(const GridFilterEdit&)> onEdit) {
    if (face_)
        face_->ShowFilterPopup(column, menu, edit, std::move(onOk), std::move(onCommand), std::move(onEdit));
}

bool GridView::IsFilterPopupShown() const { return face_ ? face_->IsFilterPopupShown() : false; }

}  // namespace jov::ui
