#pragma once
// The queries behind the statement grids: one symbol's rows of a balance sheet, cash flow or
// income statement table, or of one of FMP's growth, key metrics or ratios tables (quarterly or
// yearly), newest period first. These tables share their key (the symbol, column 0) and their
// period column (the fiscal end date or the period's date, column 1).

#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

class CVDBCursorStatement : public CVDBCursor {
  public:
    // The table's plain select, keyed on its symbol column; a null table gives no rows.
    explicit CVDBCursorStatement(CVDBTableBase* table);
};

class CVDBCursorBalanceSheet : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorCashFlow : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorIncomeStatement : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorGrowthBalanceSheet : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorGrowthIncomeStatement : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorGrowthCashFlow : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorGrowthFinancials : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorHistKeyMetrics : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

class CVDBCursorHistRatios : public CVDBCursorStatement {
  public:
    using CVDBCursorStatement::CVDBCursorStatement;
};

// The grid cursor of one symbol's statements over the cursor (its columns unmapped: the grid
// numbers them as the table does).
std::unique_ptr<IGridCursor> MakeStatementGridCursor(std::unique_ptr<CVDBCursorStatement> cursor,
                                                     const CString& symbol);
