#pragma once
// The "Norgate" page: the default adjustment and date padding of Norgate histories, whether
// record counts are read at load, the bridge connection switch, the alternative day source of
// date-0 calculations and the daily refresh time of the Norgate databases. Any change recomputes
// the refresh schedule, forgets the last refresh of every Norgate database and asks for a
// restart that may delete the loaded data.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceNorgate : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

    // The stored numbers of the adjustment and padding texts.
    static const Choices& AdjustmentChoices();
    static const Choices& PaddingChoices();

  protected:
    std::vector<WebLink> GetWebLinks() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
};
