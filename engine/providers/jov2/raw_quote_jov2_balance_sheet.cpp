#include "engine/providers/jov2/raw_quote_jov2_balance_sheet.h"

using Row = CRawQuoteJOV2BalanceSheet;

const CRowFormat<Row>& Row::Format() {
    static const CRowFormat<Row> format(StatementColumns<Row>({
                                            {L"currentCash", &Row::currentCash},
                                            {L"shortTermInvestments", &Row::shortTermInvestments},
                                            {L"receivables", &Row::receivables},
                                            {L"inventory", &Row::inventory},
                                            {L"otherCurrentAssets", &Row::otherCurrentAssets},
                                            {L"currentAssets", &Row::currentAssets},
                                            {L"longTermInvestments", &Row::longTermInvestments},
                                            {L"propertyPlantEquipment", &Row::propertyPlantEquipment},
                                            {L"goodwill", &Row::goodwill},
                                            {L"intangibleAssets", &Row::intangibleAssets},
                                            {L"otherAssets", &Row::otherAssets},
                                            {L"totalAssets", &Row::totalAssets},
                                            {L"accountsPayable", &Row::accountsPayable},
                                            {L"currentLongTermDebt", &Row::currentLongTermDebt},
                                            {L"otherCurrentLiabilities", &Row::otherCurrentLiabilities},
                                            {L"totalCurrentLiabilities", &Row::totalCurrentLiabilities},
                                            {L"longTermDebt", &Row::longTermDebt},
                                            {L"otherLiabilities", &Row::otherLiabilities},
                                            {L"minorityInterest", &Row::minorityInterest},
                                            {L"totalLiabilities", &Row::totalLiabilities},
                                            {L"commonStock", &Row::commonStock},
                                            {L"retainedEarnings", &Row::retainedEarnings},
                                            {L"treasuryStock", &Row::treasuryStock},
                                            {L"capitalSurplus", &Row::capitalSurplus},
                                            {L"shareholderEquity", &Row::shareholderEquity},
                                            {L"netTangibleAssets", &Row::netTangibleAssets},
                                        }),
                                        LeadingTab::ReadsNothing,
                                        {{7, L"balancesheetQ"}, {8, L"balancesheetY"}}, L"Version2");
    return format;
}
