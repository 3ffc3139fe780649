#pragma once
// CPreferencePageGeneralC: the one page of the companion's Preferences sheet. It edits the
// companion's own settings: the default day and historic sources, the trailing-stop defaults, the
// header texts of the four custom columns and the grid-line intensity. It never touches the
// engine's settings.

#include "common/preferences/property_page.h"

class CCompanionPreferencesHost;
class CGlobalOptionsCompanion;

class CPreferencePageGeneralC : public CjovBCGPPropertyPage {
  public:
    static constexpr const wchar_t* kTitle = L"General";
    static constexpr const wchar_t* kHomePageLink = L"<Goto JOV's Home Page>";
    // The range the alert item's spin control offers and the apply step keeps.
    static constexpr int kAlertMin = 0;
    static constexpr int kAlertMax = 999;

    CPreferencePageGeneralC(CGlobalOptionsCompanion& options, CCompanionPreferencesHost& host);

    void LoadProperties() override;
    // Writes every item; a changed grid-line intensity has every open grid re-coloured at once.
    // The header texts reach the grids through the sheet's opener after OK.
    void SaveProperties() override;

    // 0 shows the preferences help page, 1 opens the maker's home page; any other is ignored.
    LRESULT OnCommandClicked(int index) override;

  protected:
    std::vector<CString> GetCommandLinks() const override { return {kHelpLink, kHomePageLink}; }

  private:
    CGlobalOptionsCompanion& options_;
    CCompanionPreferencesHost& host_;
    // Borrowed from the page's list, which owns them; set by LoadProperties.
    jov::ui::CBCGPProp* daySource_ = nullptr;
    jov::ui::CBCGPProp* historicSource_ = nullptr;
    jov::ui::CBCGPProp* alert_ = nullptr;
    jov::ui::CBCGPProp* historicOnly_ = nullptr;
    jov::ui::CBCGPProp* customText1_ = nullptr;
    jov::ui::CBCGPProp* customText2_ = nullptr;
    jov::ui::CBCGPProp* customValue1_ = nullptr;
    jov::ui::CBCGPProp* customValue2_ = nullptr;
    jov::ui::CBCGPProp* lineIntensity_ = nullptr;
};
