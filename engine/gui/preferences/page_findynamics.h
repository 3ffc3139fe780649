#pragma once
// The "FinDynamics" page: the user name and password of the FinDynamics account. The store keeps
// both enciphered; the page shows their plain views and writes through the enciphering setters.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSourceFinDynamics : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto FinDynamics>"; }
    std::int32_t GetWebSiteOption() const override;
};
