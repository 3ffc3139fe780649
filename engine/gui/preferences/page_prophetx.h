#pragma once
// The "ProphetX" page: the login ID and password of the ProphetX account. The store keeps both
// enciphered; the page reads and writes their plain values.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSourceProphetX : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;
};
