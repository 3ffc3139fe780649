#pragma once
// The "JOV2 Source" page: the maker's own data service as a day source, its snapshot frequency,
// whether its day data covers regular trading hours only, and day-data storage. The sheet holds
// it but shows it nowhere.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceJOV2 : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Data provided by IEX Cloud>"; }
    std::int32_t GetWebSiteOption() const override;
};
