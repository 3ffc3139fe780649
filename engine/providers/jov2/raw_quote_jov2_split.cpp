#include "engine/providers/jov2/raw_quote_jov2_split.h"

using Split = CRawQuoteJOV2Split;

const CRowFormat<Split>& Split::Format() {
    static const CRowFormat<Split> format(
        {
            {L"Symbol", 0, &Split::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"exDate", 1, &Split::exDate, kLayouts12, L"exDate", kSqlNotUpdated},
            {L"declaredDate", 2, &Split::declaredDate, kLayouts12, L"declaredDate", kSqlNullable},
            {L"ratio", 3, &Split::ratio, kLayouts12, L"ratio"},
            {L"toFactor", 4, &Split::toFactor, kLayouts12, L"toFactor"},
            {L"fromFactor", 5, &Split::fromFactor, kLayouts12, L"fromFactor"},
            {L"Description", 6, &Split::Description, kLayouts12, L"description"},
        },
        LeadingTab::ReadsEmptyColumn, {{2, L"splits"}, {18, L"splitsUpcoming"}});
    return format;
}
