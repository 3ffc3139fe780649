#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// The paper, orientation and margins of every print of the process, as the setup left them.
wxPageSetupDialogData& SharedPageSetup() {
    static wxPageSetupDialogData setup;
    return setup;
}

wxWindow* DialogParent() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

wxColour ColourOf(COLORREF color) {
    return wxColour(static_cast<unsigned char>(color & 0xFF), static_cast<unsigned char>((color >> 8) & 0xFF),
                    static_cast<unsigned char>((color >> 16) & 0xFF));
}

// A page of the printer or of the preview: coordinates in printer pixels from the printable
// area's top-left corner, whatever the device's own scale (the preview draws into a bitmap).
class DcCanvas final : public PrintCanvas {
  public:
    DcCanvas(wxDC& dc, POINT origin, SIZE printable, SIZE dotsPerInch)
        : dc_(dc), origin_(origin), printable_(printable), dpi_(dotsPerInch) {}

    SIZE GetPrintableSize() const override { return printable_; }
    SIZE GetDotsPerInch() const override { return dpi_; }

    void DrawText(const CString& text, const RECT& rect, PrintAlign align, bool bold, COLORREF color,
                  int textHeight) override {
        if (text.IsEmpty() || rect.right <= rect.left || rect.bottom <= rect.top || textHeight <= 0) return;
        dc_.SetFont(FontFor(textHeight, bold));
        dc_.SetTextForeground(ColourOf(color));
        const wxString shown = Wx(text);
        const wxSize extent = dc_.GetTextExtent(shown);
        const wxRect box = Place(rect);
        int x = box.x;
        if (align == PrintAlign::Right) x = box.GetRight() + 1 - extent.x;
        if (align == PrintAlign::Centre) x = box.x + (box.width - extent.x) / 2;
        const int y = box.y + (box.height - extent.y) / 2;
        dc_.SetClippingRegion(box);
        dc_.DrawText(shown, x, y);
        dc_.DestroyClippingRegion();
    }

    void DrawLine(POINT from, POINT to, COLORREF color) override {
        dc_.SetPen(wxPen(ColourOf(color), std::max(1, dpi_.cx / 150)));
        dc_.DrawLine(from.x + origin_.x, from.y + origin_.y, to.x + origin_.x, to.y + origin_.y);
    }

    void FillRect(const RECT& rect, COLORREF color) override {
        dc_.SetPen(*wxTRANSPARENT_PEN);
        dc_.SetBrush(wxBrush(ColourOf(color)));
        dc_.DrawRectangle(Place(rect));
    }

  private:
    wxRect Place(const RECT& rect) const {
        return wxRect(rect.left + origin_.x, rect.top + origin_.y, rect.right - rect.left,
                      rect.bottom - rect.top);
    }

    // A font whose lines are as high as asked in this device's units: a first guess from the
    // resolution, then corrected by what the device measures, so that the preview's bitmap and the
    // printer agree with the layout.
    const wxFont& FontFor(int textHeight, bool bold) {
        const auto key = std::make_pair(textHeight, bold);
        if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
        double points = textHeight * 72.0 / std::max<int>(1, dpi_.cy);
        wxFont font(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Bold(bold));
        dc_.SetFont(font);
        const int measured = dc_.GetTextExtent("Ag").y;
        if (measured > 0) {
            points *= static_cast<double>(textHeight) / measured;
            font = wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Bold(bold));
        }
        return fonts_.emplace(key, font).first->second;
    }

    wxDC& dc_;
    POINT origin_;
    SIZE printable_;
    SIZE dpi_;
    std::map<std::pair<int, bool>, wxFont> fonts_;
};

// The toolkit's printout over a page source. The source begins as soon as the device is known,
// since the toolkit asks for the page count before it asks for any page.
class SourcePrintout final : public wxPrintout {
  public:
    explicit SourcePrintout(PrintPageSource& source)
        : wxPrintout(Wx(source.GetPrintTitle())), source_(&source) {}
    ~SourcePrintout() override { End(); }

    void OnPreparePrinting() override {
        End();
        if (source_) source_->OnPreparePrinting();
    }

    // The window closes: the source's job ends now, and the toolkit, which deletes the printout
    // later, finds nothing more to ask of it.
    void Release() {
        End();
        source_ = nullptr;
    }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        Begin();
        *minPage = 1;
        *maxPage = pages_;
        *pageFrom = 1;
        *pageTo = pages_;
    }

    bool HasPage(int page) override { return page >= 1 && page <= pages_; }

    void OnEndPrinting() override { End(); }

    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (!dc || !source_ || !HasPage(page)) return false;
        Begin();
        // The layout's units onto whatever the device is: the printer itself or the preview's bitmap.
        FitThisSizeToPaper(paperPixels_);
        DcCanvas canvas(*dc, origin_, printable_, dpi_);
        source_->OnPrintPage(canvas, page);
        return true;
    }

    SIZE GetPrintable() const { return printable_; }
    SIZE GetDpi() const { return dpi_; }

  private:
    // The printable area: the device's page less the margins of the page setup, where they reach
    // into it, in pixels from the paper's top-left corner. Before the toolkit knows the device (a
    // preview asks for the page count first) the paper of the page setup at a printer's usual
    // resolution stands in; the pages are then drawn in the same units, fitted to the paper.
    void Measure() {
        int ppiX = 0, ppiY = 0, width = 0, height = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        GetPageSizePixels(&width, &height);
        const wxPageSetupDialogData& setup = SharedPageSetup();
        wxRect paper, page;
        if (ppiX > 0 && ppiY > 0 && width > 0 && height > 0) {
            paper = GetPaperRectPixels();
            page = wxRect(0, 0, width, height);
        } else {
            constexpr int kAssumedDpi = 600;
            ppiX = ppiY = kAssumedDpi;
            const wxSize mm = PaperMillimetres(setup.GetPrintData());
            paper = wxRect(0, 0, Pixels(mm.x, ppiX), Pixels(mm.y, ppiY));
            page = paper;
        }
        dpi_ = SIZE{ppiX, ppiY};
        paperPixels_ = paper.GetSize();
        page.Offset(-paper.x, -paper.y);
        const int left = std::max(page.x, Pixels(setup.GetMarginTopLeft().x, ppiX));
        const int top = std::max(page.y, Pixels(setup.GetMarginTopLeft().y, ppiY));
        const int right =
            std::min(page.GetRight() + 1, paper.width - Pixels(setup.GetMarginBottomRight().x, ppiX));
        const int bottom =
            std::min(page.GetBottom() + 1, paper.height - Pixels(setup.GetMarginBottomRight().y, ppiY));
        origin_ = POINT{left, top};
        printable_ = SIZE{std::max(0, right - left), std::max(0, bottom - top)};
    }

    static int Pixels(int mm, int ppi) { return static_cast<int>(std::lround(mm * ppi / 25.4)); }

    // The paper's size as it lies (turned for landscape), in millimetres.
    static wxSize PaperMillimetres(const wxPrintData& print) {
        wxSize mm = print.GetPaperSize();
        if (print.GetPaperId() != wxPAPER_NONE && wxThePrintPaperDatabase) {
            const wxSize tenths = wxThePrintPaperDatabase->GetSize(print.GetPaperId());
            if (tenths.x > 0 && tenths.y > 0) mm = wxSize(tenths.x / 10, tenths.y / 10);
        }
        if (mm.x <= 0 || mm.y <= 0) mm = wxSize(210, 297);
        if (print.GetOrientation() == wxLANDSCAPE) mm = wxSize(mm.y, mm.x);
        return mm;
    }

    void Begin() {
        if (begun_ || !source_) return;
        Measure();
        // The canvas of the count only measures; nothing is drawn through it.
        wxDC* dc = GetDC();
        if (dc) {
            DcCanvas canvas(*dc, origin_, printable_, dpi_);
            pages_ = std::max(1, source_->OnBeginPrinting(canvas));
        } else {
            MeasuringCanvas canvas(printable_, dpi_);
            pages_ = std::max(1, source_->OnBeginPrinting(canvas));
        }
        begun_ = true;
    }

    void End() {
        if (!begun_) return;
        begun_ = false;
        if (source_) source_->OnEndPrinting();
    }

    // Before the toolkit hands over a device: the page's size and resolution, nothing to draw on.
    class MeasuringCanvas final : public PrintCanvas {
      public:
        MeasuringCanvas(SIZE printable, SIZE dpi) : printable_(printable), dpi_(dpi) {}
        SIZE GetPrintableSize() const override { return printable_; }
        SIZE GetDotsPerInch() const override { return dpi_; }
        void DrawText(const CString&, const RECT&, PrintAlign, bool, COLORREF, int) override {}
        void DrawLine(POINT, POINT, COLORREF) override {}
        void FillRect(const RECT&, COLORREF) override {}

      private:
        SIZE printable_;
        SIZE dpi_;
    };

    PrintPageSource* source_;
    bool begun_ = false;
    int pages_ = 1;
    POINT origin_{};
    SIZE printable_{};
    SIZE dpi_{};
    wxSize paperPixels_;
};

// The toolkit's preview, which reports each page it turns to.
class TurningPreview final : public wxPrintPreview {
  public:
    TurningPreview(wxPrintout* printout, wxPrintout* forPrinting, wxPrintData* data)
        : wxPrintPreview(printout, forPrinting, data) {}
    bool SetCurrentPage(int page) override {
        const bool turned = wxPrintPreview::SetCurrentPage(page);
        if (turned && onTurn) onTurn();
        return turned;
    }
    std::function<void()> onTurn;
};

}  // namespace

class PrintPreview::ToolkitFace final : public WxFace<PrintPreview::Face, wxPreviewFrame> {
  public:
    ToolkitFace(PrintPreview& owner, TurningPreview* preview, const CString& title)
        : WxFace(preview, nullptr, Wx(title), wxDefaultPosition, wxSize(640, 700), wxDEFAULT_FRAME_STYLE),
          owner_(owner),
          preview_(preview),
          title_(title) {
        InitializeWithModality(wxPreviewFrame_NonModal);
        // The toolkit counts the pages when it first draws one: the first page is drawn now, so
        // that the count stands in the caption from the start.
        preview_->RenderPage(preview_->GetCurrentPage());
        preview_->onTurn = [this] { ShowCaption(); };
        ShowCaption();
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            if (!ownerGone_) owner_.OnFaceClosed();
            ownerGone_ = true;
            preview_->onTurn = nullptr;
            for (wxPrintout* printout : {preview_->GetPrintout(), preview_->GetPrintoutForPrinting()})
                if (auto* own = dynamic_cast<SourcePrintout*>(printout)) own->Release();
            event.Skip();  // the frame's own handler ends it
        });
    }

    void DestroyFace() override {
        ownerGone_ = true;
        Close(true);
    }

    int GetPageCount() const override { return preview_->GetMaxPage(); }
    int GetCurrentPage() const override { return preview_->GetCurrentPage(); }
    bool ShowPage(int page) override { return preview_->SetCurrentPage(page); }
    bool GetDeviceMetrics(SIZE& printable, SIZE& dotsPerInch) const override {
        const auto* printout = dynamic_cast<const SourcePrintout*>(preview_->GetPrintout());
        if (!printout) return false;
        printable = printout->GetPrintable();
        dotsPerInch = printout->GetDpi();
        return true;
    }
    CString GetCaption() const override { return FromWx(GetTitle()); }

  private:
    void ShowCaption() { SetTitle(Wx(PrintPreview::CaptionFor(title_, GetCurrentPage(), GetPageCount()))); }

    PrintPreview& owner_;
    TurningPreview* preview_;  // the frame's own
    CString title_;
    bool ownerGone_ = false;
};

namespace faces {

bool RunPrint(PrintPageSource& source, bool withDialog) {
    wxPrintDialogData data(SharedPageSetup().GetPrintData());
    wxPrinter printer(&data);
    SourcePrintout printout(source);
    const bool printed = printer.Print(DialogParent(), &printout, withDialog);
    // The printer and paper chosen in the dialog are the next job's too.
    if (printed) SharedPageSetup().SetPrintData(printer.GetPrintDialogData().GetPrintData());
    return printed && wxPrinter::GetLastError() == wxPRINTER_NO_ERROR;
}

bool RunPrinterSetup() {
    wxPageSetupDialog dialog(DialogParent(), &SharedPageSetup());
    if (dialog.ShowModal() != wxID_OK) return false;
    SharedPageSetup() = dialog.GetPageSetupDialogData();
    return true;
}

bool GetPageSetup(PrintPageSetup& setup) {
    const wxPageSetupDialogData& shared = SharedPageSetup();
    const wxSize paper = shared.GetPaperSize();
    setup.paperMm = SIZE{paper.x, paper.y};
    setup.landscape = shared.GetPrintData().GetOrientation() == wxLANDSCAPE;
    setup.marginsMm = RECT{shared.GetMarginTopLeft().x, shared.GetMarginTopLeft().y,
                           shared.GetMarginBottomRight().x, shared.GetMarginBottomRight().y};
    return true;
}

bool SetPageSetup(const PrintPageSetup& setup) {
    wxPageSetupDialogData& shared = SharedPageSetup();
    if (setup.paperMm.cx > 0 && setup.paperMm.cy > 0) {
        shared.SetPaperSize(wxSize(setup.paperMm.cx, setup.paperMm.cy));
    }
    wxPrintData print = shared.GetPrintData();
    print.SetOrientation(setup.landscape ? wxLANDSCAPE : wxPORTRAIT);
    shared.SetPrintData(print);
    shared.SetMarginTopLeft(wxPoint(setup.marginsMm.left, setup.marginsMm.top));
    shared.SetMarginBottomRight(wxPoint(setup.marginsMm.right, setup.marginsMm.bottom));
    return true;
}

PrintPreview::Face* MakePrintPreview(PrintPreview& owner, PrintPageSource& source) {
    wxPrintData print = SharedPageSetup().GetPrintData();
    auto* preview = new TurningPreview(new SourcePrintout(source), new SourcePrintout(source), &print);
    if (!preview->IsOk()) {
        delete preview;
        return nullptr;
    }
    return new PrintPreview::ToolkitFace(owner, preview, source.GetPrintTitle());
}

}  // namespace faces

}  // namespace jov::ui
