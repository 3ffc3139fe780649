// The entry of libjovbrowser.so: the windows that show web pages, loaded with the first of them
// so that a program that never opens one maps no web engine.

#include "platform/ui/browser_faces.h"

namespace jov::ui {

namespace {

class Library final : public BrowserFaces {
  public:
    PageBrowser::Face* MakePageBrowser(PageBrowser& owner, PageBrowser::Events events) override {
        return browser::MakePageBrowser(owner, std::move(events));
    }
    WebSignInView::Face* MakeWebSignInView(WebSignInView& owner, WebSignInView::Events events) override {
        return browser::MakeWebSignInView(owner, std::move(events));
    }
};

}  // namespace

}  // namespace jov::ui

// The one symbol the program looks up; the object lives as long as the process.
extern "C" __attribute__((visibility("default"))) jov::ui::BrowserFaces* jov_browser_faces() {
    static jov::ui::Library library;
    return &library;
}
