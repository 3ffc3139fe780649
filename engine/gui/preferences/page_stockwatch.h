#pragma once
// The "StockWatch" page: the Stockwatch login, the folder and minimum number of the downloaded
// market-day files, and the exchanges whose whole market is loaded a market day at a time.

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSourceStockWatch : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;

    // The exchange letters in the order the page lists them.
    static constexpr const wchar_t* kExchangeLetters = L"BCDEFHIMOQSTVXZ";

  protected:
    CString GetWebSiteLink() const override { return L"<Goto Stockwatch>"; }
    std::int32_t GetWebSiteOption() const override;
};
