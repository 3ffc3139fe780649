#pragma once
// The "Historic Preferences" page: how many days, weeks and months a new historical request
// retrieves, whether each default is in force, and the CSV files written for new history.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageHistoric : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;
};
