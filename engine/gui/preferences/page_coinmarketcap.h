#pragma once
// The "CoinMarketCap" page: CoinMarketCap as day source, its snapshot interval, the API token and
// day-data storage. A new token wakes the CoinMarketCap streaming thread so that it is tried at
// once rather than at the end of the interval.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceCoinmarketcap : public CPreferencePageSource {
  public:
    // The real-time source id of CoinMarketCap, whose streaming thread a new token wakes.
    static constexpr int kSourceId = 2;

    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto CoinMarketCap>"; }
    std::int32_t GetWebSiteOption() const override;

  private:
    void StoreToken();
};
