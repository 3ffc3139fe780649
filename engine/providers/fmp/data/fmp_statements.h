#pragma once
// FMP's three financial statements, one item per reported period, and the holder of a symbol's
// six lists whose stores write them into the statement tables the FMP database shares with the
// EODHD layouts (filled from the columns' FMP sources; a changed value rebuilds the symbol's
// rows of that table, as for every FMP period table).

#include <memory>
#include <vector>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "platform/win/cstring.h"

class CVDBTableBase;

// Field order of the three items: eight head texts ("date" ... "period"), the statement's
// numbers, then "link" and "finalLink".
class CFMPData_Fundamentals_Financials_BalanceSheet : public CEODHDEntry {
  public:
    explicit CFMPData_Fundamentals_Financials_BalanceSheet(std::unique_ptr<CJsonItem> item);
};
class CFMPData_Fundamentals_Financials_IncomeStatement : public CEODHDEntry {
  public:
    explicit CFMPData_Fundamentals_Financials_IncomeStatement(std::unique_ptr<CJsonItem> item);
};
class CFMPData_Fundamentals_Financials_CashFlow : public CEODHDEntry {
  public:
    explicit CFMPData_Fundamentals_Financials_CashFlow(std::unique_ptr<CJsonItem> item);
};

class CFMPStatementLists {
  public:
    template <class Item>
    using List = std::vector<std::unique_ptr<Item>>;

    // Each store writes the kind's non-empty lists (one transaction per table); true when at
    // least one of the two held an item.
    bool StoreBalanceSheets(const CString& symbol, CVDBTableBase* quarterly, CVDBTableBase* yearly);
    bool StoreCashFlows(const CString& symbol, CVDBTableBase* quarterly, CVDBTableBase* yearly);
    bool StoreIncomeStatements(const CString& symbol, CVDBTableBase* quarterly, CVDBTableBase* yearly);

    List<CFMPData_Fundamentals_Financials_BalanceSheet> balanceSheetsQ;
    List<CFMPData_Fundamentals_Financials_CashFlow> cashFlowsQ;
    List<CFMPData_Fundamentals_Financials_IncomeStatement> incomeStatementsQ;
    List<CFMPData_Fundamentals_Financials_BalanceSheet> balanceSheetsY;
    List<CFMPData_Fundamentals_Financials_CashFlow> cashFlowsY;
    List<CFMPData_Fundamentals_Financials_IncomeStatement> incomeStatementsY;
};
