#include "engine/providers/jov2/raw_quote_jov2_dividend.h"

using Dividend = CRawQuoteJOV2Dividend;

const CRowFormat<Dividend>& Dividend::Format() {
    static const CRowFormat<Dividend> format(
        {
            {L"Symbol", 0, &Dividend::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"exDate", 1, &Dividend::exDate, kLayouts12, L"exDate", kSqlNotUpdated},
            {L"paymentDate", 2, &Dividend::paymentDate, kLayouts12, L"paymentDate", kSqlNullable},
            {L"recordDate", 3, &Dividend::recordDate, kLayouts12, L"recordDate", kSqlNullable},
            {L"declaredDate", 4, &Dividend::declaredDate, kLayouts12, L"declaredDate", kSqlNullable},
            {L"amount", 5, &Dividend::amount, kLayouts12, L"amount"},
            {L"flag", 6, &Dividend::flag, kLayouts12, L"flag"},
            {L"currency", 7, &Dividend::currency, kLayouts12, L"currency"},
            {L"description", 8, &Dividend::description, kLayouts12, L"description"},
            {L"frequency", 9, &Dividend::frequency, kLayouts12, L"frequency"},
        },
        LeadingTab::ReadsNothing, {{1, L"dividends"}, {17, L"dividendsUpcoming"}});
    return format;
}
