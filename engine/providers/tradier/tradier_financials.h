#pragma once
// CRawQuoteTradierFinancials: one element of Tradier's financials answer (one requested symbol)
// with its company results. Each result carries segmentation figures and historical returns by
// period, and lists of balance sheets, cash flow statements, income statements and earnings
// reports (restated and as first reported), one record per period member in answer order.
//
// The statements have about a hundred members each; a statement record is one slot per member
// of its layout, read by the brokers' reading rules (first occurrence wins, tabs become blanks,
// unknown members are skipped), and looked up by member name.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/brokers/optional_field.h"
#include "engine/core/json_item.h"

enum class CTradierMemberKind { kNumber, kText, kFlag };

struct CTradierStatementMember {
    const wchar_t* name;
    CTradierMemberKind kind;
};

struct CTradierStatementLayout {
    const CTradierStatementMember* members;
    std::size_t count;
};

class CTradierStatement {
  public:
    // The layout outlives the record (the layouts are constants).
    explicit CTradierStatement(const CTradierStatementLayout& layout);

    // Reads the members of the item's object into the slots.
    void Read(CJsonItem& object);
    // The slot of a member of the layout; null for a name the layout does not hold as that kind.
    const COptionalDouble* Number(const wchar_t* name) const;
    const COptionalText* Text(const wchar_t* name) const;
    // True when some member was read.
    bool AnyPresent() const;

    // "fiscal_year_end_change" where the layout has it: true only for JSON true.
    OptionalBool fiscalYearEndChange;

  private:
    int IndexOf(const wchar_t* name, CTradierMemberKind kind) const;

    const CTradierStatementLayout* layout_;
    // By member index; a slot of the other kind stays unused.
    std::vector<COptionalDouble> numbers_;
    std::vector<COptionalText> texts_;
};

class CRawQuoteTradierFinancials {
  public:
    struct BalanceSheet : CTradierStatement {
        BalanceSheet();
    };
    struct CashFlow : CTradierStatement {
        CashFlow();
    };
    struct IncomeStatement : CTradierStatement {
        IncomeStatement();
    };
    struct EarningsReport : CTradierStatement {
        EarningsReport();
    };
    struct Segmentation : CTradierStatement {
        Segmentation();
    };
    struct HistoricalReturn : CTradierStatement {
        HistoricalReturn();
    };

    struct Financials {
        COptionalText type, id;
        Segmentation segmentation12m, segmentation3m, segmentation6m, segmentation9m;
        std::vector<std::unique_ptr<BalanceSheet>> balanceSheets;
        std::vector<std::unique_ptr<CashFlow>> cashFlows;
        std::vector<std::unique_ptr<IncomeStatement>> incomeStatements;
        HistoricalReturn return1w, return1m, return1y;
        std::vector<std::unique_ptr<EarningsReport>> earningsReportsAsReported;
        std::vector<std::unique_ptr<EarningsReport>> earningsReportsRestated;
    };

    // Reads the element the item stands over, with everything below it.
    explicit CRawQuoteTradierFinancials(CJsonItem& item);

    COptionalText request, type, asOfDate, companyId;
    std::vector<std::unique_ptr<Financials>> results;

  private:
    void ReadResult(CJsonItem& result);
    void ReadTables(Financials& current, CJsonItem& tables);
    void ReadRestatedStatements(Financials& current, CJsonItem& table);
};
