#pragma once
// The text control that shows one status log in the Status window: a read-only, multi-line rich
// edit control without automatic vertical scrolling. The Status window implements it over its
// toolkit's control; the log moves its pending lines into it and does the scrolling itself.

#include "platform/win/cstring.h"

class CStatusLogControl {
  public:
    virtual ~CStatusLogControl() = default;

    // False until the Status window has created the control's window.
    virtual bool HasWindow() const = 0;
    virtual int GetFirstVisibleLine() const = 0;
    virtual int GetLineCount() const = 0;
    virtual int GetTextLength() const = 0;
    virtual CString GetWindowText() const = 0;
    // The UI pack's standard font, with redraw.
    virtual void SetStandardFont() = 0;
    // Selection in characters; start == end places the caret.
    virtual void SetSel(int start, int end) = 0;
    virtual void ReplaceSel(const CString& text) = 0;
    // Scrolls by whole lines, negative upwards.
    virtual void LineScroll(int lines) = 0;
    // Width and height of the text in the control's device context.
    virtual void GetTextExtent(const CString& text, int& width, int& height) = 0;
};
