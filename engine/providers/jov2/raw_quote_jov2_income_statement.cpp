#include "engine/providers/jov2/raw_quote_jov2_income_statement.h"

using Row = CRawQuoteJOV2IncomeStatement;

const CRowFormat<Row>& Row::Format() {
    static const CRowFormat<Row> format(StatementColumns<Row>({
                                            {L"totalRevenue", &Row::totalRevenue},
                                            {L"costOfRevenue", &Row::costOfRevenue},
                                            {L"grossProfit", &Row::grossProfit},
                                            {L"researchAndDevelopment", &Row::researchAndDevelopment},
                                            {L"sellingGeneralAndAdmin", &Row::sellingGeneralAndAdmin},
                                            {L"operatingExpense", &Row::operatingExpense},
                                            {L"operatingIncome", &Row::operatingIncome},
                                            {L"otherIncomeExpenseNet", &Row::otherIncomeExpenseNet},
                                            {L"ebit", &Row::ebit},
                                            {L"interestIncome", &Row::interestIncome},
                                            {L"pretaxIncome", &Row::pretaxIncome},
                                            {L"incomeTax", &Row::incomeTax},
                                            {L"minorityInterest", &Row::minorityInterest},
                                            {L"netIncome", &Row::netIncome},
                                            {L"netIncomeBasic", &Row::netIncomeBasic},
                                        }),
                                        LeadingTab::ReadsNothing,
                                        {{9, L"incomestatementQ"}, {10, L"incomestatementY"}}, L"Version2");
    return format;
}
