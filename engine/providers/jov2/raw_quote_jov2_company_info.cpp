#include "engine/providers/jov2/raw_quote_jov2_company_info.h"

using Info = CRawQuoteJOV2CompanyInfo;

const CRowFormat<Info>& Info::Format() {
    static const CRowFormat<Info> format(
        {
            {L"Symbol", 0, &Info::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"companyName", 1, &Info::companyName, kLayouts12, L"companyName"},
            {L"exchange", 2, &Info::exchange, kLayouts12, L"exchange"},
            {L"industry", 3, &Info::industry, kLayouts12, L"industry"},
            {L"website", 4, &Info::website, kLayouts12, L"website"},
            {L"description", 5, &Info::description, kLayouts12, L"description"},
            {L"CEO", 6, &Info::CEO, kLayouts12, L"CEO"},
            {L"securityName", 7, &Info::securityName, kLayouts12, L"securityName"},
            {L"issueType", 8, &Info::issueType, kLayouts12, L"issueType"},
            {L"sector", 9, &Info::sector, kLayouts12, L"sector"},
            {L"employees", 10, &Info::employees, kLayouts12, L"employees"},
            {L"tags", 11, &Info::tags, kLayouts12, L"tags"},
            {L"PrimarySICCode", 12, &Info::PrimarySICCode, kLayout2, L"PrimarySIC"},
            {L"Address1", 13, &Info::Address1, kLayout2, L"Address1"},
            {L"Address2", 14, &Info::Address2, kLayout2, L"Address2"},
            {L"State", 15, &Info::State, kLayout2, L"State"},
            {L"City", 16, &Info::City, kLayout2, L"City"},
            {L"Zip", 17, &Info::Zip, kLayout2, L"Zip", kSqlCleanText},
            {L"Country", 18, &Info::Country, kLayout2, L"Country"},
            {L"Phone", 19, &Info::Phone, kLayout2, L"Phone"},
        },
        LeadingTab::ReadsNothing, {{21, L"companyinfo"}});
    return format;
}
