#pragma once
// The financial statements that the EODHD updater stored for one symbol, one statement per row,
// newest fiscal period first: the balance sheet, the cash flow and the income statement, each
// over its quarterly table (built with the lower-case kind letter) or its yearly one (any other
// letter). The owner window keeps both grids of a statement, each under its own state key, and
// hands them the same symbol.

#include <utility>

#include "engine/gui/grids/provider_statement_grid.h"

class CGridEODHDStatement : public CProviderStatementGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;

  protected:
    CGridEODHDStatement(const Statement& statement, wchar_t kind, CProviderGridServices services)
        : CProviderStatementGridCtrl(kEODHD, statement, kind, std::move(services)) {}
};

class CGridEODHDBalanceSheet : public CGridEODHDStatement {
  public:
    static constexpr wchar_t kQuarterly = L'b';
    static constexpr wchar_t kYearly = L'B';
    static constexpr const wchar_t* kQuarterlyStateKey = L"EODHDBSQ3";
    static constexpr const wchar_t* kYearlyStateKey = L"EODHDBSY3";

    CGridEODHDBalanceSheet(wchar_t kind, CProviderGridServices services);
};

class CGridEODHDCashFlow : public CGridEODHDStatement {
  public:
    static constexpr wchar_t kQuarterly = L'c';
    static constexpr wchar_t kYearly = L'C';
    static constexpr const wchar_t* kQuarterlyStateKey = L"EODHDCFQ2";
    static constexpr const wchar_t* kYearlyStateKey = L"EODHDCFY2";

    CGridEODHDCashFlow(wchar_t kind, CProviderGridServices services);
};

class CGridEODHDIncomeStatement : public CGridEODHDStatement {
  public:
    static constexpr wchar_t kQuarterly = L't';
    static constexpr wchar_t kYearly = L'T';
    static constexpr const wchar_t* kQuarterlyStateKey = L"EODHDISQ";
    static constexpr const wchar_t* kYearlyStateKey = L"EODHDISY";

    CGridEODHDIncomeStatement(wchar_t kind, CProviderGridServices services);
};
