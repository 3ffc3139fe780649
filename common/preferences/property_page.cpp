/*
 * Sets up a preferences page once and tracks whether it was modified. After OnInitDialog has
 * hooked up the list, an edit goes from the list through OnPropertyChanged to SetModified, which
 * calls the sheet's handler only when the state flips.
 */
#include "common/preferences/property_page.h"

#include "platform/win/folders.h"

jov::ui::PropImageStrip YesNoImageStrip() { return {{{L"\u2718", 0xE02020}, {L"\u2714", 0x20A020}}}; }

CjovBCGPPropertyPage::CjovBCGPPropertyPage(jov::ui::PropImageStrip images) : images_(std::move(images)) {}

CjovBCGPPropertyPage::~CjovBCGPPropertyPage() = default;

bool CjovBCGPPropertyPage::OnInitDialog() {
    if (initialised_) return false;
    initialised_ = true;
    list_.SetOnPropertyChanged([this](jov::ui::CBCGPProp&) { OnPropertyChanged(0, 0); });
    // Must come before LoadProperties, where a page builds its items: MakeYesNo hands these texts
    // on, and they would still be empty.
    yesNo_ = {L"No", L"Yes"};
    LoadProperties();
    list_.SetCommands(GetCommandLinks());
    return true;
}

LRESULT CjovBCGPPropertyPage::OnPropertyChanged(WPARAM, LPARAM) {
    SetModified(true);
    return 1;
}

void CjovBCGPPropertyPage::SetModified(bool modified) {
    const bool changed = modified != modified_;
    modified_ = modified;
    if (changed && onModified_) onModified_(modified);
}

LRESULT CjovBCGPPropertyPage::OnCommandClicked(int) { return 0; }

std::filesystem::path CjovBCGPPropertyPage::HelpTopicFile() {
    return jov::ProgramFolder() / "help" / "Preferences.htm";
}

std::unique_ptr<jov::ui::CIconListProp> CjovBCGPPropertyPage::MakeYesNo(const CString& label,
                                                                        std::int32_t value,
                                                                        const CString& description) const {
    // The item gets the address of this page's own image strip, so it should not be used after the
    // page is gone.
    return std::make_unique<jov::ui::CIconListProp>(label, &images_, value, yesNo_, description);
}
