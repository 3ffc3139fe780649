#pragma once
// FMP's key metrics and financial ratios stored for one symbol, one reported period per row,
// newest first, each over its quarterly table (built with its lower-case kind letter) or its
// yearly one (any other letter). They behave as the FMP statement grids; column c shows table
// field c + 1 under catalogue id base + c (the date, the period, then the figures as stored).

#include "engine/gui/grids/grid_fmp_statements.h"

class CGridFMPKeyMetrics : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'u';
    static constexpr wchar_t kYearly = L'U';
    static constexpr std::int32_t kFirstCatalogueId = 100000;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPKEYMETRICSQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPKEYMETRICSY";

    CGridFMPKeyMetrics(wchar_t kind, CProviderGridServices services);
};

class CGridFMPRatios : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'r';
    static constexpr wchar_t kYearly = L'R';
    static constexpr std::int32_t kFirstCatalogueId = 100500;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPRATIOSQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPRATIOSY";

    CGridFMPRatios(wchar_t kind, CProviderGridServices services);
};
