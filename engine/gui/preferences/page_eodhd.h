#pragma once
// The "EOD Historical Data" page: the EODHD token, its use as day and historic source, the
// snapshot frequency, the daily historic refresh and its time zone, the alternative day source,
// the data folder, the default adjustment, the data kinds requested, day-data storage, the
// exchanges whose symbol lists are fetched, and the historic intraday retention.

#include <array>

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceEODHD : public CPreferencePageSource {
  public:
    // The exchanges the page offers, by option id (the catalogue's id) and code, in page order.
    struct Exchange {
        std::int32_t option;
        const wchar_t* code;
    };
    static const std::array<Exchange, 78> kExchanges;

    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto EOD Historical Data>"; }
    std::int32_t GetWebSiteOption() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
};
