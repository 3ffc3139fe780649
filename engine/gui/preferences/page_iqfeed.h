#pragma once
// The "IQFeed" page: which trades count for the last price and intraday rows, pre- and after-market
// filtering, the daily historic refresh and its time zone, day-data storage, the retention and
// folder of historic intraday data, and the window of old-style intraday backfill requests.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceIQFeed : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

    // A backfill time as stored: "HHMM00", with 09:29 moved to 09:30 and 15:59 to 16:00 (the
    // minute before the session edge means the edge).
    static CString BackfillTimeToText(double days);

  protected:
    std::vector<WebLink> GetWebLinks() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;

  private:
    bool StoreBackfillTime(std::int32_t option);
};
