#include "platform/ui/page_browser.h"

#include <cstdio>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

PageBrowser::~PageBrowser() { Close(); }

bool PageBrowser::Open(Events events) {
    if (face_ || !OnToolkitThread()) return false;
    BrowserFaces* browser = Browser();
    if (!browser) return false;
    face_ = browser->MakePageBrowser(*this, std::move(events));
    return true;
}

void PageBrowser::Navigate(const CString& address) {
    if (face_) face_->Navigate(address);
}

void PageBrowser::Close() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->End();
}

std::string PageBrowser::ScriptString(const CString& text) {
    std::string literal = "\"";
    const auto escape = [&](unsigned unit) {
        char code[16];
        std::snprintf(code, sizeof code, "\\u%04x", unit & 0xFFFFu);
        literal += code;
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned c = static_cast<unsigned>(text[i]);
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L' ') {
            literal += static_cast<char>(c);
        } else if (c > 0xFFFF) {
            // Outside the basic plane: the script's strings hold it as a surrogate pair.
            escape(0xD800 + ((c - 0x10000) >> 10));
            escape(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            escape(c);
        }
    }
    return literal + "\"";
}

}  // namespace jov::ui
