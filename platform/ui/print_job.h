#pragma once
// Printing: a print job asks a page source for its pages and has it draw each onto a canvas in
// the printer's device units. Print (with the print dialog), quick print (the default printer, no
// dialog), the print preview window and the printer setup (page setup dialog) all run the same
// source. The paper, orientation and margins chosen in the setup hold for the whole process.
// Without a display nothing prints and every call answers false.

#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

enum class PrintAlign { Left, Centre, Right };

// What a page is drawn on. Coordinates are device units of the printer, (0, 0) the top-left
// corner of the printable area.
class PrintCanvas {
  public:
    virtual ~PrintCanvas() = default;
    // The printable area (the paper less the chosen margins), in device units.
    virtual SIZE GetPrintableSize() const = 0;
    // Device units per inch, across and down.
    virtual SIZE GetDotsPerInch() const = 0;
    // One line of text in a font whose lines are `textHeight` high, cut at the rectangle and
    // vertically centred in it.
    virtual void DrawText(const CString& text, const RECT& rect, PrintAlign align, bool bold, COLORREF color,
                          int textHeight) = 0;
    virtual void DrawLine(POINT from, POINT to, COLORREF color) = 0;
    virtual void FillRect(const RECT& rect, COLORREF color) = 0;
};

// What a print job prints. The job calls, in order: OnPreparePrinting once, OnBeginPrinting with
// the canvas of the device (its answer is the job's page count, at least 1), OnPrintPage for the
// pages asked (numbered from 1), OnEndPrinting.
class PrintPreview;

class PrintPageSource {
  public:
    virtual ~PrintPageSource() = default;
    // The job's name (the printer's queue, the preview's caption).
    virtual CString GetPrintTitle() const = 0;
    virtual void OnPreparePrinting() = 0;
    virtual int OnBeginPrinting(PrintCanvas& canvas) = 0;
    virtual void OnPrintPage(PrintCanvas& canvas, int page) = 0;
    virtual void OnEndPrinting() = 0;

  protected:
    // A source that may go while its preview is open (a grid the user replaces) calls this first
    // in its own destructor, while it can still answer the preview's last call.
    void CloseShownPreview();

  private:
    friend class PrintPreview;
    PrintPreview* shownIn_ = nullptr;  // the open preview over this source
};

// The page setup the process prints with.
struct PrintPageSetup {
    SIZE paperMm{};  // the paper's size as set up, before the orientation turns it
    bool landscape = false;
    RECT marginsMm{};  // left, top, right, bottom
};

class PrintJob {
  public:
    // The print dialog, then the printing; false without a display, when the user cancels or
    // when the printer fails.
    static bool Print(PrintPageSource& source);
    // Straight to the printer last chosen (the default printer at first), without a dialog.
    static bool QuickPrint(PrintPageSource& source);
    // The page setup dialog; what the user confirms holds for later prints and previews. False
    // without a display or when cancelled.
    static bool PrinterSetup();
    // The page setup in force; nothing before the toolkit runs.
    static bool GetPageSetup(PrintPageSetup& setup);
    static bool SetPageSetup(const PrintPageSetup& setup);
};

// The print preview window: the pages as they will print, the page shown and the count in its
// caption ("Page 1 of 3"). The source must outlive the window: Close before the source goes, or
// the source closes it as it goes (CloseShownPreview).
class PrintPreview {
  public:
    PrintPreview() = default;
    ~PrintPreview();
    PrintPreview(const PrintPreview&) = delete;
    PrintPreview& operator=(const PrintPreview&) = delete;

    // Opens the window over the source; false without a display, when one is open already or
    // when the preview cannot be made.
    bool Open(PrintPageSource& source);
    bool IsOpen() const { return face_ != nullptr; }
    void Close();
    // The page count and the page shown; 0 when no window is open.
    int GetPageCount() const;
    int GetCurrentPage() const;
    bool ShowPage(int page);
    // The canvas the pages were laid out for: its printable size and resolution.
    bool GetDeviceMetrics(SIZE& printable, SIZE& dotsPerInch) const;
    CString GetCaption() const;
    // The caption of the window: the job's title and where the page stands.
    static CString CaptionFor(const CString& title, int page, int pageCount);

    class Face : public WindowFace {
      public:
        virtual int GetPageCount() const = 0;
        virtual int GetCurrentPage() const = 0;
        virtual bool ShowPage(int page) = 0;
        virtual bool GetDeviceMetrics(SIZE& printable, SIZE& dotsPerInch) const = 0;
        virtual CString GetCaption() const = 0;
    };
    class ToolkitFace;
    // The face tells its owner when the user closed the window.
    void OnFaceClosed();

  private:
    void ForgetSource();

    Face* face_ = nullptr;  // owned by the toolkit
    PrintPageSource* source_ = nullptr;
};

}  // namespace jov::ui
