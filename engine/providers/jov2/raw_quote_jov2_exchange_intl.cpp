#include "engine/providers/jov2/raw_quote_jov2_exchange_intl.h"

using Intl = CRawQuoteJOV2ExchangeIntl;

const CRowFormat<Intl>& Intl::Format() {
    static const CRowFormat<Intl> format(
        {
            {L"Exchange", 0, &Intl::Exchange, kLayouts12, L"exchange", kSqlNotUpdated},
            {L"Region", 1, &Intl::Region, kLayouts12, L"region"},
            {L"Description", 2, &Intl::Description, kLayouts12, L"description"},
            {L"Mic", 3, &Intl::Mic, kLayouts12},
            {L"ExchangeSuffix", 4, &Intl::ExchangeSuffix, kLayouts12},
            {L"Segment", 5, &Intl::Segment, kLayout2},
            {L"SegmentDescription", 6, &Intl::SegmentDescription, kLayout2},
            {L"Suffix", 7, &Intl::Suffix, kLayout2},
        },
        LeadingTab::ReadsNothing, {{24, L"exchange_intl"}});
    return format;
}
