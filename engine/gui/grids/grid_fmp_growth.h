#pragma once
// FMP's period-over-period growth figures stored for one symbol, one period per row, newest
// first: the growth of the balance sheet, the income statement, the cash flow and the financial
// growth, each over its quarterly table (built with its lower-case kind letter) or its yearly one
// (any other letter). They behave as the FMP statement grids; column c shows table field c + 1
// under catalogue id base + c (the date, the period, then the figures).

#include "engine/gui/grids/grid_fmp_statements.h"

class CGridFMPGrowthBS : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'g';
    static constexpr wchar_t kYearly = L'G';
    static constexpr std::int32_t kFirstCatalogueId = 101500;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPGROWTHBSQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPGROWTHBSY";

    CGridFMPGrowthBS(wchar_t kind, CProviderGridServices services);
};

class CGridFMPGrowthIS : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'j';
    static constexpr wchar_t kYearly = L'J';
    static constexpr std::int32_t kFirstCatalogueId = 101000;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPGROWTHISQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPGROWTHISY";

    CGridFMPGrowthIS(wchar_t kind, CProviderGridServices services);
};

class CGridFMPGrowthCF : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'h';
    static constexpr wchar_t kYearly = L'H';
    static constexpr std::int32_t kFirstCatalogueId = 102000;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPGROWTHCFQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPGROWTHCFY";

    CGridFMPGrowthCF(wchar_t kind, CProviderGridServices services);
};

class CGridFMPGrowthFinancials : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'k';
    static constexpr wchar_t kYearly = L'K';
    static constexpr std::int32_t kFirstCatalogueId = 102500;
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPGROWTHFINQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPGROWTHFINY";

    CGridFMPGrowthFinancials(wchar_t kind, CProviderGridServices services);
};
