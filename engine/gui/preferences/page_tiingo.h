#pragma once
// The "Tiingo" page: the Tiingo token, Tiingo as day and historic source, the snapshot frequency,
// split and dividend adjustment and day-data storage. The "BarChart" page edits the same token
// and adjustment; the sheet holds it but shows it nowhere.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceTiingo : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto Tiingo>"; }
    std::int32_t GetWebSiteOption() const override;

    // The rows both pages show.
    static PreferenceRow TokenRow();
    static PreferenceRow AdjustmentRow();
    // Stores the token; a new one is told to the ticker directory. True when it changed.
    bool StoreToken();
};

// Edits the Tiingo options it shares with the Tiingo page.
class CPreferencePageSourceBarChart : public CPreferencePageSourceTiingo {
  public:
    using CPreferencePageSourceTiingo::CPreferencePageSourceTiingo;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto BarChart>"; }
    std::int32_t GetWebSiteOption() const override;
};
