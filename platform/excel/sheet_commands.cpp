#include "platform/excel/sheet_commands.h"

#include <cwctype>
#include <ostream>

#include "platform/excel/excel_application_object.h"
#include "platform/excel/host_ribbon.h"
#include "platform/win/text_convert.h"

namespace jov::excel {
namespace {

std::string Narrow(const std::wstring& text) { return jov::Utf8FromWide(text); }

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Whether the word stands whole in the text ("Min." holds "min"; "Refreshing" does not hold
// "refresh").
bool HoldsWord(const std::wstring& text, const std::wstring& word) {
    const std::wstring lower = Lower(text);
    for (std::size_t at = lower.find(word); at != std::wstring::npos; at = lower.find(word, at + 1)) {
        const bool startsWord = at == 0 || !std::iswalnum(lower[at - 1]);
        const std::size_t end = at + word.size();
        if (startsWord && (end == lower.size() || !std::iswalnum(lower[end]))) return true;
    }
    return false;
}

// A menu caption as it reads: its accelerator marks gone.
std::wstring Caption(const CString& caption) {
    std::wstring text;
    for (wchar_t c : caption.str())
        if (c != L'&') text += c;
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SheetCommands::SheetCommands(ExcelApplicationObject& application, HostRibbon* ribbon, std::ostream& out,
                             std::ostream& err)
    : application_(application), ribbon_(ribbon), out_(out), err_(err) {}

bool SheetCommands::IsCommand(const std::string& line) {
    const std::string text = Trimmed(line);
    return !text.empty() && text[0] == ':';
}

std::vector<SheetCommands::Offer> SheetCommands::Offers() const {
    std::vector<Offer> offers;
    if (HostRibbon* ribbon = ribbon_) {
        // The tab's own visibility is the spreadsheet's business: its controls are offered here
        // whenever they are themselves visible.
        for (const HostRibbon::TabView& tab : ribbon->View())
            for (const HostRibbon::GroupView& group : tab.groups) {
                if (!group.visible) continue;
                for (const HostRibbon::ControlView& control : group.controls)
                    if (control.visible)
                        offers.push_back(Offer{control.layout->id, 0, control.layout->label,
                                               control.layout->screentip, control.toggles, control.pressed,
                                               control.enabled});
            }
        return offers;
    }
    const ExcelApplicationObject& application = application_;
    const std::vector<CString>& buttons = application.PopupButtons();
    const std::vector<bool>& visible = application.PopupButtonsVisible();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (i >= visible.size() || visible[i])
            offers.push_back(
                Offer{L"", static_cast<int>(i) + 1, Caption(buttons[i]), L"", false, false, true});
    return offers;
}

std::string SheetCommands::StateOf(const Offer& offer) const {
    std::string state;
    if (offer.toggles) state += offer.pressed ? " (pressed)" : " (not pressed)";
    if (!offer.enabled) state += " (disabled)";
    return state;
}

void SheetCommands::List() const {
    if (HostRibbon* ribbon = ribbon_) {
        for (const HostRibbon::TabView& tab : ribbon->View()) {
            out_ << "tab " << Narrow(tab.layout->label) << (tab.visible ? "" : " (hidden)") << "\n";
            for (const HostRibbon::GroupView& group : tab.groups) {
                if (!group.visible) continue;
                out_ << "  group " << Narrow(group.layout->label) << "\n";
                for (const HostRibbon::ControlView& control : group.controls) {
                    if (!control.visible) continue;
                    const Offer offer{control.layout->id,    0,
                                      control.layout->label, control.layout->screentip,
                                      control.toggles,       control.pressed,
                                      control.enabled};
                    out_ << "    " << Narrow(offer.label) << StateOf(offer);
                    if (!offer.screentip.empty()) out_ << " - " << Narrow(offer.screentip);
                    out_ << "\n";
                }
            }
        }
        out_.flush();
        return;
    }
    const std::vector<Offer> offers = Offers();
    if (offers.empty()) {
        out_ << "The add-in offers no commands yet.\n";
    } else {
        out_ << "menu " << Narrow(Caption(application_.PopupCaption())) << "\n";
        for (const Offer& offer : offers) out_ << "  " << Narrow(offer.label) << "\n";
    }
    out_.flush();
}

bool SheetCommands::Run(const std::string& line) {
    const std::string command = Trimmed(Trimmed(line).substr(1));
    if (command == "commands") {
        List();
        return true;
    }
    if (command.empty()) {
        err_ << "jovsheet: a command is a colon and a word of a command's label, such as :refresh; "
                ":commands lists them\n";
        return false;
    }
    const std::wstring word = Lower(jov::WideFromUtf8(command));
    std::vector<Offer> matches;
    for (const Offer& offer : Offers())
        if (HoldsWord(offer.label, word) || HoldsWord(offer.screentip, word)) matches.push_back(offer);
    if (matches.empty()) {
        err_ << "jovsheet: :" << command
             << ": no command of the add-in has that word; :commands lists them\n";
        return false;
    }
    if (matches.size() > 1) {
        err_ << "jovsheet: :" << command << " names several commands:";
        for (std::size_t i = 0; i < matches.size(); ++i) err_ << (i ? ", " : " ") << Narrow(matches[i].label);
        err_ << "; a word that only one of them has picks it\n";
        return false;
    }
    return Click(matches.front(), command);
}

bool SheetCommands::Click(const Offer& offer, const std::string& word) {
    if (!offer.menuButton) {
        const HostRibbon::ClickResult result = ribbon_->Click(offer.id);
        if (result != HostRibbon::ClickResult::Done) {
            err_ << "jovsheet: :" << word << ": " << Narrow(offer.label)
                 << (result == HostRibbon::ClickResult::Disabled   ? " is disabled"
                     : result == HostRibbon::ClickResult::NoAction ? " does nothing when clicked"
                                                                   : ": the add-in's callback failed")
                 << "\n";
            return false;
        }
        if (!offer.toggles) {
            out_ << Narrow(offer.label) << ": clicked\n";
        } else {
            // The toggle as the add-in answers after the click.
            bool pressed = !offer.pressed;
            for (const Offer& now : Offers())
                if (now.id == offer.id) pressed = now.pressed;
            out_ << Narrow(offer.label) << (pressed ? ": pressed" : ": not pressed") << "\n";
        }
        out_.flush();
        return true;
    }
    ExcelApplicationObject& application = application_;
    if (application.ClickMenuButton(offer.menuButton) != S_OK) {
        err_ << "jovsheet: :" << word << ": " << Narrow(offer.label)
             << ": the add-in's click handler failed\n";
        return false;
    }
    out_ << Narrow(offer.label) << ": clicked";
    const std::vector<CString>& buttons = application.PopupButtons();
    if (offer.menuButton <= static_cast<int>(buttons.size())) {
        const std::wstring now = Caption(buttons[static_cast<std::size_t>(offer.menuButton - 1)]);
        if (now != offer.label) out_ << "; it now reads " << Narrow(now);
    }
    out_ << "\n";
    out_.flush();
    return true;
}

}  // namespace jov::excel
