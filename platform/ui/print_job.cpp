#include "platform/ui/print_job.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

bool PrintJob::Print(PrintPageSource& source) { return OnToolkitThread() && Faces().RunPrint(source, true); }

bool PrintJob::QuickPrint(PrintPageSource& source) {
    return OnToolkitThread() && Faces().RunPrint(source, false);
}

bool PrintJob::PrinterSetup() { return OnToolkitThread() && Faces().RunPrinterSetup(); }

bool PrintJob::GetPageSetup(PrintPageSetup& setup) {
    return OnToolkitThread() && Faces().GetPageSetup(setup);
}

bool PrintJob::SetPageSetup(const PrintPageSetup& setup) {
    return OnToolkitThread() && Faces().SetPageSetup(setup);
}

PrintPreview::~PrintPreview() { Close(); }

bool PrintPreview::Open(PrintPageSource& source) {
    if (face_ || !OnToolkitThread()) return false;
    face_ = Faces().MakePrintPreview(*this, source);
    if (!face_) return false;
    source_ = &source;
    source.shownIn_ = this;
    face_->ShowFace(true);
    face_->RaiseFace();
    return true;
}

void PrintPreview::Close() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->DestroyFace();
    ForgetSource();
}

void PrintPreview::OnFaceClosed() {
    face_ = nullptr;
    ForgetSource();
}

void PrintPreview::ForgetSource() {
    if (source_ && source_->shownIn_ == this) source_->shownIn_ = nullptr;
    source_ = nullptr;
}

void PrintPageSource::CloseShownPreview() {
    if (shownIn_) shownIn_->Close();
}

int PrintPreview::GetPageCount() const { return face_ ? face_->GetPageCount() : 0; }

int PrintPreview::GetCurrentPage() const { return face_ ? face_->GetCurrentPage() : 0; }

bool PrintPreview::ShowPage(int page) { return face_ && face_->ShowPage(page); }

bool PrintPreview::GetDeviceMetrics(SIZE& printable, SIZE& dotsPerInch) const {
    return face_ && face_->GetDeviceMetrics(printable, dotsPerInch);
}

CString PrintPreview::GetCaption() const { return face_ ? face_->GetCaption() : CString(); }

CString PrintPreview::CaptionFor(const CString& title, int page, int pageCount) {
    CString caption;
    caption.Format(L"Page %d of %d", page, pageCount);
    return title.IsEmpty() ? caption : title + L" - " + caption;
}

}  // namespace jov::ui
