#include "engine/providers/jov2/raw_quote_jov2_cash_flow.h"

using Row = CRawQuoteJOV2CashFlow;

const CRowFormat<Row>& Row::Format() {
    static const CRowFormat<Row> format(StatementColumns<Row>({
                                            {L"netIncome", &Row::netIncome},
                                            {L"depreciation", &Row::depreciation},
                                            {L"changesInReceivables", &Row::changesInReceivables},
                                            {L"changesInInventories", &Row::changesInInventories},
                                            {L"cashChange", &Row::cashChange},
                                            {L"cashFlow", &Row::cashFlow},
                                            {L"capitalExpenditures", &Row::capitalExpenditures},
                                            {L"investments", &Row::investments},
                                            {L"investingActivityOther", &Row::investingActivityOther},
                                            {L"totalInvestingCashFlows", &Row::totalInvestingCashFlows},
                                            {L"dividendsPaid", &Row::dividendsPaid},
                                            {L"netBorrowings", &Row::netBorrowings},
                                            {L"otherFinancingCashFlows", &Row::otherFinancingCashFlows},
                                            {L"cashFlowFinancing", &Row::cashFlowFinancing},
                                            {L"exchangeRateEffect", &Row::exchangeRateEffect},
                                        }),
                                        LeadingTab::ReadsNothing, {{5, L"cashflowQ"}, {6, L"cashflowY"}},
                                        L"Version2");
    return format;
}
