#pragma once
// The "ProphetX" page: the login ID and password of the ProphetX account. The store keeps both
// enciphered; the page reads and writes their plain values.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSourceProphetX : public CjovBCGPPropertyPage {
  public:
    using CjovBCGPPropertyPage::CjovBCGPPropertyPage;
    void BuildProperties() override;
    void SaveProperties() override;
};
