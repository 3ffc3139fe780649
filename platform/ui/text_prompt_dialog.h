#pragma once
// A modal prompt for one text: a caption, optionally a labelled text shown as it stands (a
// current name), a labelled text box, OK and Cancel. Return in the box is OK, Escape Cancel.
// The call returns once the prompt has closed; the thread's queue keeps being served while it
// is open. Without a toolkit on the calling thread nothing shows and the prompt counts as
// cancelled.

#include <utility>

#include "platform/win/cstring.h"

namespace jov::ui {

class TextPromptDialog {
  public:
    struct Layout {
        CString caption;
        CString shownLabel;  // no shown row when empty
        CString shownText;
        CString textLabel;
    };

    explicit TextPromptDialog(Layout layout) : layout_(std::move(layout)) {}

    const Layout& GetLayout() const { return layout_; }
    // The box's text: what it starts with, and after OK what was typed.
    const CString& GetText() const { return text_; }
    void SetText(const CString& text) { text_ = text; }

    // Shows the prompt, the box focused with its text selected; true on OK (the text then holds
    // what was typed, an empty text included), false on Cancel, Escape, the close box or
    // without a toolkit on this thread (the text unchanged).
    bool RunModal();

  private:
    Layout layout_;
    CString text_;
};

}  // namespace jov::ui
