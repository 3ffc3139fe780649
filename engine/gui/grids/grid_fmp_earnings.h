#pragma once
// The per-symbol earnings grids of the FMP window: the stored earnings reports, the analysts'
// estimates and the counts of analyst ratings of one symbol, each newest fiscal period first.
// They behave as the FMP statement grids, with one table each and no kind letter.

#include <cstdint>

#include "engine/gui/grids/grid_eodhd_earnings.h"

// The earnings reports FMP stored in its database's EODHDEarnings table (EODHD's reports for
// the source EODHD), with FMP's revenue figures in place of the currency.
class CGridFMPEarnings : public CProviderEarningsGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"FMPEARNQ";
    // The columns, in display order.
    enum Column : size_t {
        kFiscalEndDate,
        kReportDate,
        kEPSActual,
        kEPSEstimated,
        kEPSSurprise,
        kEstimatedChangePercent,
        kAnnounceTime,
        kRevenue,
        kRevenueEstimated,
        kColumnCount
    };

    explicit CGridFMPEarnings(CProviderGridServices services);
};

// Column c shows the Estimates table's field c + 1: the fiscal period end, then the estimates;
// the two counts of analysts show as whole numbers.
class CGridFMPEstimates : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"FMPESTIMATES";
    static constexpr std::int32_t kFirstCatalogueId = 72100;
    static constexpr std::int32_t kColumnCount = 21;

    explicit CGridFMPEstimates(CProviderGridServices services);
};

// The counts of buy, hold, sell, strong buy and strong sell ratings, shown in that order (the
// table stores strong sell before strong buy).
class CGridFMPAnalystRatings : public CProviderSymbolGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"FMPANALYSTRATINGS";
    enum Column : size_t { kDate, kBuy, kHold, kSell, kStrongBuy, kStrongSell, kColumnCount };

    explicit CGridFMPAnalystRatings(CProviderGridServices services);
};
