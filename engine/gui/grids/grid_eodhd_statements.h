#pragma once
// The financial statements that the EODHD updater stored for one symbol, one statement per row,
// newest fiscal period first: the balance sheet, the cash flow and the income statement, each
// over its quarterly table (built with the lower-case kind letter) or its yearly one (any other
// letter). The owner window keeps both grids of a statement, each under its own state key, and
// hands them the same symbol.

#include <memory>
#include <span>

#include "engine/gui/grids/provider_symbol_grid.h"

class CVDBCursorStatement;
class CVDBTableBase;

class CGridEODHDStatement : public CProviderSymbolGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;

    bool IsQuarterly() const { return m_bQuarterly; }
    // The statement table the grid reads (its quarterly or yearly one).
    const wchar_t* GetTableName() const { return m_pTableName; }

  protected:
    // The cursor of the grid's class over the table.
    using CursorFactory = std::unique_ptr<CVDBCursorStatement> (*)(CVDBTableBase* table);
    struct Statement {
        std::span<const ProviderGridColumn> columns;
        wchar_t quarterlyKind;
        const wchar_t* quarterlyTable;
        const wchar_t* yearlyTable;
        CursorFactory makeCursor;
    };
    CGridEODHDStatement(const Statement& statement, wchar_t kind, CProviderGridServices services);

  private:
    // The cursor of a symbol over the table as the EODHD updater holds it at the time of the
    // query (a cursor without rows while the updater is not running).
    static CursorMaker CursorsOver(const CProviderGridServices& services, const wchar_t* table,
                                   CursorFactory makeCursor);

    bool m_bQuarterly;
    const wchar_t* m_pTableName;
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
