#include "engine/providers/jov2/raw_quote_jov2_target.h"

using Target = CRawQuoteJOV2Target;

const CRowFormat<Target>& Target::Format() {
    // The layout-2 header names the layout first ("Version2"); that label heads no column.
    static const CRowFormat<Target> format(
        {
            {L"Symbol", 0, &Target::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"updatedDate", 1, &Target::updatedDate, kLayouts12, L"updatedDate", kSqlNotUpdated},
            {L"priceTargetAverage", 2, &Target::priceTargetAverage, kLayouts12, L"priceTargetAverage"},
            {L"priceTargetHigh", 3, &Target::priceTargetHigh, kLayouts12, L"priceTargetHigh"},
            {L"priceTargetLow", 4, &Target::priceTargetLow, kLayouts12, L"priceTargetLow"},
            {L"numberofAnalysts", 5, &Target::numberofAnalysts, kLayouts12, L"numberofAnalysts"},
            {L"currency", 6, &Target::currency, kLayout2},
        },
        LeadingTab::ReadsNothing, {{20, L"target"}}, L"Version2");
    return format;
}
