#pragma once
// A read-only, multi-line text control for logs: plain text (never read as markup), drawn in the
// toolkit's standard font, a selection the user or the program sets, and a view that scrolls
// only when told to (by the program, the scroll bars, the wheel or the keys), never because
// text was added. The view may scroll until the last line is the first one shown. The text,
// the selection and the first visible line live here, with a face or without, so that a
// window's scrolling rules run headless; there the lines are kLineHeight pixels high and each
// character kCharWidth wide.

#include <functional>

#include "platform/ui/host_window.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class LogTextView {
  public:
    static constexpr int kLineHeight = 16;
    static constexpr int kCharWidth = 8;

    LogTextView();
    ~LogTextView();
    LogTextView(const LogTextView&) = delete;
    LogTextView& operator=(const LogTextView&) = delete;

    // Wrapped, the face breaks lines at its width instead of scrolling sideways, and the user's
    // selection in it becomes the view's; set before Create.
    void SetWrapsLines(bool wraps) { wrapsLines_ = wraps; }
    bool WrapsLines() const { return wrapsLines_; }

    // A right click on the view, at a screen point.
    void SetContextMenuHandler(std::function<void(POINT)> onContextMenu) {
        onContextMenu_ = std::move(onContextMenu);
    }

    const CString& GetText() const { return text_; }
    int GetTextLength() const { return text_.GetLength(); }
    // Lines end at each line feed; a text ending with one has an empty last line.
    int GetLineCount() const { return lineCount_; }
    int GetFirstVisibleLine() const { return firstVisible_; }
    // Whole lines the view shows at its present height.
    int GetVisibleLineCount() const;
    // Selection in characters; an end of -1 (or past the text) means the end of the text.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    CString GetSelectedText() const;
    void SelectAll() { SetSel(0, -1); }
    void ReplaceSel(const CString& replacement);
    // Scrolls by whole lines (negative: up); the first visible line stays between 0 and the
    // last line.
    void LineScroll(int lines);
    void SetFirstVisibleLine(int line);
    // Width and height of the text in the view's font.
    void GetTextExtent(const CString& text, int& width, int& height) const;
    // Puts the selection on the clipboard as text; false without a face or when the clipboard
    // refused it.
    bool Copy() const;

    // The height of the area that shows lines: the face's client height, or headless what the
    // window's layout gives it.
    int GetClientHeight() const;
    void SetClientHeight(int pixels) { clientHeight_ = pixels; }

    // Makes the face in the host; false without a host, off the toolkit's thread or when it
    // exists. Headless (or before) the view still keeps its text.
    bool Create(HostWindow host);
    void Destroy();
    bool IsCreated() const { return face_ != nullptr; }
    void Show(bool show);
    bool IsShown() const { return shown_; }
    void SetFocus();
    bool HasFocus() const;
    // The view on the screen; false without a face.
    bool GetScreenRect(RECT& rect) const;

    // The face reports the user's right click.
    void OnContextMenu(POINT at) const;

    class Face {
      public:
        virtual void Release() = 0;
        // The text, selection or first visible line changed: draw again.
        virtual void ShowChanges() = 0;
        virtual void ShowFace(bool show) = 0;
        virtual void MeasureText(const CString& text, int& width, int& height) const = 0;
        virtual int GetClientHeight() const = 0;
        virtual bool PutOnClipboard(const CString& text) const = 0;
        virtual void Focus() = 0;
        virtual bool HasFocus() const = 0;
        virtual bool GetFaceScreenRect(RECT& rect) const = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;
    class WrappingFace;

  private:
    int ClampedEnd(int end) const;
    void Changed();

    CString text_;
    int lineCount_ = 1;
    int firstVisible_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    int clientHeight_ = 0;
    bool shown_ = true;
    bool wrapsLines_ = false;
    std::function<void(POINT)> onContextMenu_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
