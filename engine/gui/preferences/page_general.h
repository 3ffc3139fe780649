#pragma once
// The "General" page: default sources, data folders, periodic save and backup, deleting data at
// exit, alerts, crash reporting, grid lines, the bigger font and the proxy. A change of any of
// its settings raises the store's general preferences change count once, which clients read to
// reload their settings.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageGeneral : public CEnginePreferencePage {
  public:
    CPreferencePageGeneral(CGlobalOptions& options, const PreferenceActions& actions);

    // Set by the sheet before the page is shown (Ctrl and Alt held); the build step also sets it
    // when a crash reporting type is stored.
    void SetAdvanced(bool advanced) { advanced_ = advanced; }
    bool IsAdvanced() const { return advanced_; }

    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto JOV's Home Page>"; }
    std::int32_t GetWebSiteOption() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;

  private:
    bool advanced_ = false;
};
