#pragma once
// The insider transactions that the EODHD or the FMP updater stored for one symbol, the newest
// Date first. The grid reads the table of the source it was last given: one built for EODHD
// and then handed "FMP" reads the FMP database; any other source shows no rows.

#include <cstdint>

#include "engine/gui/grids/provider_twin_table_grid.h"

class CGridInsiderTransactions : public CProviderTwinTableGridCtrl {
  public:
    static constexpr const wchar_t* kEODHDStateKey = L"EODHDINSIDETRANS2";
    static constexpr const wchar_t* kFMPStateKey = L"FMPINSIDETRANS2";
    // The columns, in display order.
    enum Column : size_t {
        kDate,
        kOwnerCik,
        kOwnerName,
        kOwnerRelationship,
        kOwnerTitle,
        kTransactionDate,
        kReportDate,
        kTransactionCode,
        kTransactionAmount,
        kTransactionPrice,
        kAcquiredDisposed,
        kPostTransactionAmount,
        kSecLink,
        kColumnCount
    };

    // The source id until the first source name replaces it (1031 EODHD, 1037 FMP).
    CGridInsiderTransactions(std::int32_t sourceId, CProviderGridServices services);
};
