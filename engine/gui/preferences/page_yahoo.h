#pragma once
// The "Yahoo!" page: Yahoo as a historic source, the daily historic refresh and its time zone,
// the alternative day source, and how Yahoo's prices are adjusted and filtered.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceYahoo : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto Yahoo! Finance>"; }
    std::int32_t GetWebSiteOption() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
};
