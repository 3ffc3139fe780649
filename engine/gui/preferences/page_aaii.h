#pragma once
// The "AAII Stock Investor Pro" page: the folders of the locally installed AAII database, the main
// installation and four alternates, from which the AAII fundamentals are read.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSourceAAII : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    std::vector<WebLink> GetWebLinks() const override;
};
