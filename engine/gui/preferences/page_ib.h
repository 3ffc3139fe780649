#pragma once
// The "InteractiveBrokers" page: how times and trading hours of the workstation's data are
// treated, its port, the daily historic refresh and its time zone, the request limits, day-data
// storage and the retention and folder of historic intraday data.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceIB : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    std::vector<WebLink> GetWebLinks() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
};
