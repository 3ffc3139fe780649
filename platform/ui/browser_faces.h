#pragma once
// The faces of the browser library (libjovbrowser.so), the windows that hold a web view.
// Internal to that library.

#include "platform/ui/toolkit_faces.h"

namespace jov::ui::browser {

PageBrowser::Face* MakePageBrowser(PageBrowser& owner, PageBrowser::Events events);
WebSignInView::Face* MakeWebSignInView(WebSignInView& owner, WebSignInView::Events events);

}  // namespace jov::ui::browser
