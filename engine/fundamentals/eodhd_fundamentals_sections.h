#pragma once
// The periodic and list sections of the EODHD fundamentals answer: holders, outstanding shares,
// earnings (history, trend, annual), the three financial statements (quarterly and yearly) and
// the insider transactions. Each record is built in one walk over its JSON value; lists own
// their entries and keep them in document order.

#include <memory>
#include <vector>

#include "engine/fundamentals/eodhd_answer_fields.h"

JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Holder)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_SharesOut)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Earnings_Trend)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Financials_BalanceSheet)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Financials_CashFlow)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Financials_IncomeStatement)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_InsiderTransactions_Transaction)

// One quarter or year of earnings; also an element of the earnings calendar, whose snake_case
// keys fill the same fields.
class CEODHDData_Fundamentals_Earnings_History : public CEODHDEntry {
  public:
    enum Field : size_t {
        kReportDate,
        kDate,
        kEpsActual,
        kEpsEstimate,
        kEpsDifference,
        kSurprisePercent,
        kBeforeAfterMarket,
        kCurrency,
        kCode,
    };
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_Fundamentals_Earnings_History(std::unique_ptr<CJsonItem> item);
};

class CEODHDData_Fundamentals_Holders {
  public:
    explicit CEODHDData_Fundamentals_Holders(std::unique_ptr<CJsonItem> item);
    CEODHDList<CEODHDData_Fundamentals_Holder> institutions;
    CEODHDList<CEODHDData_Fundamentals_Holder> funds;
};

class CEODHDData_Fundamentals_OutstandingShares {
  public:
    explicit CEODHDData_Fundamentals_OutstandingShares(std::unique_ptr<CJsonItem> item);
    CEODHDList<CEODHDData_Fundamentals_SharesOut> annual;
    CEODHDList<CEODHDData_Fundamentals_SharesOut> quarterly;
};

class CVDBTableBase;

class CEODHDData_Fundamentals_Earnings {
  public:
    explicit CEODHDData_Fundamentals_Earnings(std::unique_ptr<CJsonItem> item);
    // Writes History, Annual and Trend into the symbol's rows of the three tables.
    void Store(const CString& symbolKey, CVDBTableBase* earnings, CVDBTableBase* annual,
               CVDBTableBase* trend) const;

    CEODHDList<CEODHDData_Fundamentals_Earnings_History> history;
    CEODHDList<CEODHDData_Fundamentals_Earnings_Trend> trend;
    CEODHDList<CEODHDData_Fundamentals_Earnings_History> annual;
};

// One statement kind: its currency and its quarterly and yearly lists.
template <class Entry>
struct CEODHDStatementLists {
    CEODHDValue currency;
    CEODHDList<Entry> quarterly;
    CEODHDList<Entry> yearly;
};

class CEODHDData_Fundamentals_Financials {
  public:
    explicit CEODHDData_Fundamentals_Financials(std::unique_ptr<CJsonItem> item);
    void StoreBalanceSheets(const CString& symbolKey, CVDBTableBase* quarterly, CVDBTableBase* yearly) const;
    void StoreCashFlows(const CString& symbolKey, CVDBTableBase* quarterly, CVDBTableBase* yearly) const;
    void StoreIncomeStatements(const CString& symbolKey, CVDBTableBase* quarterly,
                               CVDBTableBase* yearly) const;

    CEODHDStatementLists<CEODHDData_Fundamentals_Financials_BalanceSheet> balanceSheet;
    CEODHDStatementLists<CEODHDData_Fundamentals_Financials_CashFlow> cashFlow;
    CEODHDStatementLists<CEODHDData_Fundamentals_Financials_IncomeStatement> incomeStatement;
};

// Fills the list with one transaction per member of the item's value.
void ParseInsiderTransactionList(std::unique_ptr<CJsonItem> item,
                                 CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction>& list);
