#include <glib-object.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/ui/browser_faces.h"
#include "platform/ui/wx_face.h"
#include "platform/win/text_convert.h"

namespace jov::ui {

namespace {

// The page the scripts run in. Once one of its forms was submitted the page is being left: no
// script runs in it any more, so that nothing meant for it reaches the page that follows.
struct ScriptTarget {
    const wxWebView& browser;
    bool left = false;
};

// Runs a script in the page; its value as text (empty when it has none or the script failed).
CString RunForText(const ScriptTarget& target, const std::string& script) {
    wxString output;
    if (target.left || !target.browser.RunScript(wxString::FromUTF8(script), &output)) return CString();
    return CString(output.wc_str());
}

int RunForNumber(const ScriptTarget& target, const std::string& script) {
    return std::atoi(RunForText(target, script).ToUtf8().c_str());
}

// The element of the page's forms that the script names.
std::string FormScript(int form) { return "document.forms[" + std::to_string(form) + "]"; }
std::string InputScript(int form, int input) {
    return FormScript(form) + ".getElementsByTagName('input')[" + std::to_string(input) + "]";
}

// What an element's attribute is read and written as: TYPE, NAME and VALUE as the element has
// them (a type it was not given reads "text"), any other through the element's attributes.
std::string AttributeScript(const std::string& element, const wchar_t* name) {
    const CString upper = CString(name).MakeUpper();
    if (upper == L"TYPE") return element + ".type";
    if (upper == L"NAME") return element + ".name";
    if (upper == L"VALUE") return element + ".value";
    return element + ".getAttribute(" + PageBrowser::ScriptString(CString(name).MakeLower()) + ")";
}

class ScriptInput : public IHtmlInputElement {
  public:
    ScriptInput(ScriptTarget& browser, int form, int input)
        : browser_(browser), element_(InputScript(form, input)) {}
    CString GetAttribute(const wchar_t* name) const override {
        const std::string value = AttributeScript(element_, name);
        return RunForText(browser_,
                          "(function(){var v=" + value + ";return v===null||v===undefined?'':String(v);})()");
    }
    void SetAttribute(const wchar_t* name, const CString& value) override {
        const CString upper = CString(name).MakeUpper();
        const std::string literal = PageBrowser::ScriptString(value);
        if (upper == L"TYPE" || upper == L"NAME" || upper == L"VALUE")
            RunForText(browser_, AttributeScript(element_, name) + "=" + literal + ";''");
        else
            RunForText(browser_, element_ + ".setAttribute(" +
                                     PageBrowser::ScriptString(CString(name).MakeLower()) + "," + literal +
                                     ");''");
    }

  private:
    ScriptTarget& browser_;
    std::string element_;
};

class ScriptForm : public IHtmlForm {
  public:
    ScriptForm(ScriptTarget& browser, int form) : browser_(browser), form_(form) {}
    int GetInputCount() const override {
        return RunForNumber(browser_,
                            "String(" + FormScript(form_) + ".getElementsByTagName('input').length)");
    }
    IHtmlInputElement* GetInput(int index) override {
        if (index < 0 || index >= GetInputCount()) return nullptr;
        auto& input = inputs_[index];
        if (!input) input = std::make_unique<ScriptInput>(browser_, form_, index);
        return input.get();
    }
    // As a script's submit: the form goes without running the page's own submit handlers.
    void Submit() override {
        RunForText(browser_, FormScript(form_) + ".submit();''");
        browser_.left = true;
    }

  private:
    ScriptTarget& browser_;
    int form_;
    std::map<int, std::unique_ptr<ScriptInput>> inputs_;
};

class ScriptPage : public IHtmlDocument {
  public:
    explicit ScriptPage(const wxWebView& browser) : browser_{browser} {}
    int GetFormCount() const override { return RunForNumber(browser_, "String(document.forms.length)"); }
    IHtmlForm* GetForm(int index) override {
        if (index < 0 || index >= GetFormCount()) return nullptr;
        auto& form = forms_[index];
        if (!form) form = std::make_unique<ScriptForm>(browser_, index);
        return form.get();
    }
    CString GetCookie() const override { return RunForText(browser_, "String(document.cookie)"); }

  private:
    ScriptTarget browser_;
    std::map<int, std::unique_ptr<ScriptForm>> forms_;
};

// A page's alert, confirm and prompt boxes are taken as answered: nothing is shown.
gboolean NoScriptDialog(GObject*, gpointer, gpointer) { return TRUE; }

}  // namespace

class PageBrowser::ToolkitFace final : public wxFrame, public PageBrowser::Face {
  public:
    ToolkitFace(PageBrowser& owner, Events events)
        : wxFrame(nullptr, wxID_ANY, "JOV", wxDefaultPosition, wxSize(800, 600), wxFRAME_NO_TASKBAR),
          owner_(&owner),
          events_(std::move(events)) {
        browser_ = wxWebView::New(this, wxID_ANY);
        browser_->EnableContextMenu(false);
        if (void* backend = browser_->GetNativeBackend())
            g_signal_connect(G_OBJECT(backend), "script-dialog", G_CALLBACK(&NoScriptDialog), nullptr);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(browser_, 1, wxEXPAND);
        SetSizer(column);
        browser_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
            if (IsOwnEmptyPage(event)) return;
            const CString address(event.GetURL().wc_str());
            Handle([&] {
                ScriptPage page(*browser_);
                if (events_.onLoaded) events_.onLoaded(page, address);
            });
        });
        browser_->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent& event) {
            if (IsOwnEmptyPage(event)) return;
            const CString address(event.GetURL().wc_str());
            const CString reason(event.GetString().wc_str());
            Handle([&] {
                if (events_.onFailed) events_.onFailed(address, reason);
            });
        });
    }

    // Gone with the toolkit at its end too: the owner then holds no window.
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }

    void Navigate(const CString& address) override { browser_->LoadURL(Wx(address)); }

    // The owner lets go: the window goes now, or after the event it is inside.
    void End() override {
        owner_ = nullptr;
        events_ = Events{};
        if (handling_ > 0) return;
        Destroy();
    }

  private:
    // The empty page the browser starts on (and may show again between pages) is no page of the
    // owner's.
    static bool IsOwnEmptyPage(const wxWebViewEvent& event) {
        return event.GetURL().IsSameAs("about:blank", false);
    }

    // An event's work; the owner may let go from inside it (even from a page's script run in a
    // nested loop), so the window goes only once the outermost event is done.
    template <class Work>
    void Handle(Work work) {
        ++handling_;
        work();
        if (--handling_ == 0 && !owner_) Destroy();
    }

    PageBrowser* owner_;
    Events events_;
    wxWebView* browser_ = nullptr;
    int handling_ = 0;
};

PageBrowser::Face* browser::MakePageBrowser(PageBrowser& owner, PageBrowser::Events events) {
    return new PageBrowser::ToolkitFace(owner, std::move(events));
}

}  // namespace jov::ui
