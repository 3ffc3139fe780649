#include "platform/excel/jovsheet_desktop.h"

#include "platform/excel/host_ribbon.h"
#include "platform/excel/message_hook.h"
#include "platform/ui/ribbon_tab_window.h"
#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/text_convert.h"

namespace jov::excel {
namespace {

// The first tab of the ribbon as the window shows it.
jov::ui::RibbonTabWindow::Content ContentOf(const std::vector<HostRibbon::TabView>& tabs) {
    jov::ui::RibbonTabWindow::Content content;
    if (tabs.empty()) return content;
    const HostRibbon::TabView& tab = tabs.front();
    content.title = CString(tab.layout->label);
    for (const HostRibbon::GroupView& group : tab.groups) {
        jov::ui::RibbonTabWindow::Group shown;
        shown.label = CString(group.layout->label);
        shown.visible = group.visible;
        for (const HostRibbon::ControlView& control : group.controls) {
            jov::ui::RibbonTabWindow::Button button;
            button.id = CString(control.layout->id);
            button.label = CString(control.layout->label);
            button.screenTip = CString(control.layout->screentip);
            button.superTip = CString(control.layout->supertip);
            button.visible = control.visible;
            button.enabled = control.enabled;
            button.toggles = control.toggles;
            button.pressed = control.pressed;
            button.picture = control.picture;
            shown.buttons.push_back(std::move(button));
        }
        content.groups.push_back(std::move(shown));
    }
    return content;
}

}  // namespace

JovsheetDesktop::JovsheetDesktop() = default;

JovsheetDesktop::~JovsheetDesktop() { Stop(); }

bool JovsheetDesktop::Start(std::string& whyNot) {
    const jov::ui::ToolkitStart start = jov::ui::StartToolkit();
    if (start != jov::ui::ToolkitStart::Started) {
        whyNot = start == jov::ui::ToolkitStart::NoDisplay
                     ? "there is no display (DISPLAY is not set)"
                     : jov::Utf8FromWide(jov::ui::DescribeToolkitStart(start));
        return false;
    }
    started_ = true;
    return true;
}

void JovsheetDesktop::Stop() {
    if (ribbon_) ribbon_->SetOnInvalidate(nullptr);
    ribbon_ = nullptr;
    window_.reset();
    if (started_) jov::ui::StopToolkit();
    started_ = false;
}

void JovsheetDesktop::ShowRibbon(HostRibbon& ribbon) {
    ribbon_ = &ribbon;
    // The add-in's invalidation only marks the window: the callbacks are asked again once the
    // add-in's own call is over, as a ribbon does.
    ribbon.SetOnInvalidate([this] { dirty_ = true; });
    window_ = std::make_unique<jov::ui::RibbonTabWindow>();
    jov::ui::RibbonTabWindow::Events events;
    events.onClick = [this](const CString& id) {
        // The sheet waits while the add-in answers the click (and while a dialog it opens
        // stands), as a spreadsheet does behind a modal window.
        if (!ribbon_ || busy_) return;
        busy_ = true;
        ribbon_->Click(id.str());
        Redraw();
        busy_ = false;
    };
    events.onClose = [this] {
        // Closed by the user: the sheet goes on; the commands stay at the terminal.
        if (ribbon_) ribbon_->SetOnInvalidate(nullptr);
    };
    window_->Create(ContentOf(ribbon.View()), events);
}

void JovsheetDesktop::Redraw() {
    dirty_ = false;
    if (ribbon_ && window_ && window_->IsCreated()) window_->Update(ContentOf(ribbon_->View()));
}

void JovsheetDesktop::Run(const std::function<bool()>& tick, std::chrono::milliseconds interval) {
    const UINT_PTR timer = ::SetTimer(nullptr, 0, static_cast<UINT>(interval.count()), nullptr);
    jov::ui::RunToolkitLoop([&](MSG& message) {
        // Excel's message loop shows every message to the hooks on it before it is handled.
        RunGetMessageHooks(message);
        if (message.message != WM_TIMER || message.hwnd || message.wParam != timer) {
            ::DispatchMessage(&message);
            return;
        }
        // A tick inside a modal window that a command opened waits for it to close.
        if (busy_) return;
        busy_ = true;
        const bool goOn = tick();
        if (dirty_) Redraw();
        busy_ = false;
        if (!goOn) ::PostQuitMessage(0);
    });
    ::KillTimer(nullptr, timer);
}

}  // namespace jov::excel
