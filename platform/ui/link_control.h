#pragma once
// A link in a window of this layer: underlined text that runs the owner's action once for each
// click (a double click counts once, as a link on a page does), with the address as its tip. The
// desktop's own link button would run it twice for a double click and offers its address to drag
// and copy, which the owner decides about. For the views of this folder only.

#include <functional>

#include "platform/win/cstring.h"

class wxWindow;

namespace jov::ui {

wxWindow* MakeLinkControl(wxWindow* parent, const CString& label, const CString& tip,
                          std::function<void()> onClick);

}  // namespace jov::ui
