#pragma once
// The financial statements that the FMP updater stored for one symbol, one statement per row,
// newest fiscal period first: the balance sheet, the income statement and the cash flow, each
// over its quarterly table (built with the statement's lower-case kind letter) or its yearly one
// (any other letter). They read the same statement tables as the EODHD grids, in the FMP
// database, with the fields FMP adds (accepted date, calendar year, period, filing links, CIK).

#include <utility>

#include "engine/gui/grids/provider_statement_grid.h"

class CGridFMPStatement : public CProviderStatementGridCtrl {
  public:
    static constexpr std::int32_t kFMP = 1037;

  protected:
    CGridFMPStatement(const Statement& statement, wchar_t kind, CProviderGridServices services)
        : CProviderStatementGridCtrl(kFMP, statement, kind, std::move(services)) {}
};

class CGridFMPBalanceSheet : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'b';
    static constexpr wchar_t kYearly = L'B';
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPBSQ3";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPBSY3";

    CGridFMPBalanceSheet(wchar_t kind, CProviderGridServices services);
};

class CGridFMPIncomeStatement : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L't';
    static constexpr wchar_t kYearly = L'T';
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPISQ";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPISY";

    CGridFMPIncomeStatement(wchar_t kind, CProviderGridServices services);
};

// The stored field D_cashFlow has no column: FMP does not fill it.
class CGridFMPCashFlow : public CGridFMPStatement {
  public:
    static constexpr wchar_t kQuarterly = L'c';
    static constexpr wchar_t kYearly = L'C';
    static constexpr const wchar_t* kQuarterlyStateKey = L"FMPCFQ2";
    static constexpr const wchar_t* kYearlyStateKey = L"FMPCFY2";

    CGridFMPCashFlow(wchar_t kind, CProviderGridServices services);
};
