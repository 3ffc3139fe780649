#pragma once
// The "FinancialModelingPrep" page: the FMP key, the plan the request pacing assumes, its use as
// day and historic source, the snapshot frequency, the daily historic refresh and its time zone,
// the data folder, the default adjustment, the bulk and per-symbol data kinds, on-demand
// requests, day-data storage and the historic intraday retention.

#include "engine/gui/preferences/source_page.h"

class CPreferencePageSourceFMP : public CPreferencePageSource {
  public:
    using CPreferencePageSource::CPreferencePageSource;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString GetWebSiteLink() const override { return L"<Goto FinancialModelingPrep>"; }
    std::int32_t GetWebSiteOption() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
};
