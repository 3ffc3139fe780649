#pragma once
// The columns every financial-statement row shares: Symbol, report date, fiscal date and
// currency, then the statement's amounts from column 4 on. Layout 1 (the older one) leaves out
// the fiscal date and the currency; layout 2 names itself "Version2" first. The server tables
// take the symbol, the report date and the amounts, and update the amounts.

#include <utility>
#include <vector>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

struct CStatementFields {
    CRowText reportDate, fiscalDate, currency, Symbol;
};

template <class Row>
struct CStatementAmount {
    const wchar_t* name;
    CRowNumber Row::*field;
};

template <class Row>
std::vector<CRowColumn<Row>> StatementColumns(std::vector<CStatementAmount<Row>> amounts) {
    using S = CStatementFields;
    std::vector<CRowColumn<Row>> columns = {
        {L"Symbol", 0, static_cast<CRowText Row::*>(&S::Symbol), kLayouts12, L"Symbol", kSqlNotUpdated},
        {L"reportDate", 1, static_cast<CRowText Row::*>(&S::reportDate), kLayouts12, L"reportDate",
         kSqlNotUpdated},
        {L"fiscalDate", 2, static_cast<CRowText Row::*>(&S::fiscalDate), kLayout2},
        {L"currency", 3, static_cast<CRowText Row::*>(&S::currency), kLayout2},
    };
    int column = 4;
    for (const auto& amount : amounts)
        columns.push_back({amount.name, column++, amount.field, kLayouts12, amount.name});
    return columns;
}
