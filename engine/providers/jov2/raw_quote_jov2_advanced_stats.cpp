#include "engine/providers/jov2/raw_quote_jov2_advanced_stats.h"

using Advanced = CRawQuoteJOV2AdvancedStats;

const CRowFormat<Advanced>& Advanced::Format() {
    static const CRowFormat<Advanced> format = [] {
        std::vector<CRowColumn<Advanced>> columns = SharedStatsColumns<Advanced>(kLayout2);
        const std::vector<CRowColumn<Advanced>> own = {
            {L"TotalCash", 31, &Advanced::TotalCash, kLayout2, L"TotalCash"},
            {L"CurrentDebt", 32, &Advanced::CurrentDebt, kLayout2, L"CurrentDebt"},
            {L"revenue", 33, &Advanced::revenue, kLayout2, L"Revenue"},
            {L"grossProfit", 34, &Advanced::grossProfit, kLayout2, L"GrossProfit"},
            {L"Totalrevenue", 35, &Advanced::Totalrevenue, kLayout2, L"TotalRevenue"},
            {L"EBITDA", 36, &Advanced::EBITDA, kLayout2, L"EBITDA"},
            {L"revenuePerShare", 37, &Advanced::revenuePerShare, kLayout2, L"RevenuePerShare"},
            {L"revenuePerEmployee", 38, &Advanced::revenuePerEmployee, kLayout2, L"RevenuePerEmployee"},
            {L"debtToEquity", 39, &Advanced::debtToEquity, kLayout2, L"DebtToEquity"},
            {L"profitMargin", 40, &Advanced::profitMargin, kLayout2, L"ProfitMargin"},
            {L"enterpriseValue", 41, &Advanced::enterpriseValue, kLayout2, L"EnterpriseValue"},
            {L"enterpriseValueToRevenue", 42, &Advanced::enterpriseValueToRevenue, kLayout2,
             L"EnterpriseValueToRevenue"},
            {L"priceToSales", 43, &Advanced::priceToSales, kLayout2, L"PriceToSales"},
            {L"priceToBook", 44, &Advanced::priceToBook, kLayout2, L"PriceToBook"},
            {L"forwardPERatio", 45, &Advanced::forwardPERatio, kLayout2, L"ForwardPERatio"},
            {L"pegRatio", 46, &Advanced::pegRatio, kLayout2, L"PEGRatio"},
            {L"peHigh", 47, &Advanced::peHigh, kLayout2, L"PEHigh"},
            {L"peLow", 48, &Advanced::peLow, kLayout2, L"PELow"},
            {L"week52highDate", 49, &Advanced::week52highDate, kLayout2, L"52weekHighDate", kSqlNullable},
            {L"week52lowDate", 50, &Advanced::week52lowDate, kLayout2, L"52weekLowDate", kSqlNullable},
            {L"putCallRatio", 51, &Advanced::putCallRatio, kLayout2, L"PutCallRatio"},
        };
        columns.insert(columns.end(), own.begin(), own.end());
        return CRowFormat<Advanced>(std::move(columns), LeadingTab::ReadsEmptyColumn,
                                    {{73, L"companyadvancedstats"}});
    }();
    return format;
}
