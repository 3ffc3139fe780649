#pragma once
// The "Excel Preferences" page: how Excel starts and uses the engine, recalculation and refresh
// of workbooks, and the shortest interval between Excel updates. The Excel side acts on these;
// the page only stores them.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageExcel : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;
};
