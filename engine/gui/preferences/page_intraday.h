#pragma once
// The "Intraday Preferences" page: the reference time, market hours and current-day CSV of
// historic intraday data, and the interval, records and storage of the older intraday formulas.
// A change the intraday store only reads at start asks for a restart.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageIntraDay : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;

    // A stored "HHMM" as a span of days; `fallback` (also "HHMM") when the text is not four long.
    static double TimeFromText(const CString& text, const wchar_t* fallback);
    // The span as "HHMM"; empty for an invalid span.
    static CString TimeToText(double days);

  protected:
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;

  private:
    bool StoreTime(std::int32_t option);
};
