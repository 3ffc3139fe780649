#pragma once
// The "Polygon" page: the Polygon token, Polygon as day and historic source, and its data
// folder. The sheet holds it but shows it nowhere.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourcePolygon : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto Polygon>"; }
    std::int32_t GetWebSiteOption() const override;
};
