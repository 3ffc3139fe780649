#include "engine/providers/jov2/raw_quote_jov2_estimates.h"

using Estimates = CRawQuoteJOV2Estimates;

const CRowFormat<Estimates>& Estimates::Format() {
    static const CRowFormat<Estimates> format(
        {
            {L"Symbol", 0, &Estimates::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"ConsensusEPS", 1, &Estimates::ConsensusEPS, kLayouts12, L"consensusEPS"},
            {L"AnnounceTime", 2, &Estimates::AnnounceTime, kLayouts12, L"announceTime"},
            {L"NumberOfEstimates", 3, &Estimates::NumberOfEstimates, kLayouts12, L"NumberOfEstimates"},
            {L"ReportDate", 4, &Estimates::ReportDate, kLayouts12, L"ReportDate"},
            {L"FiscalPeriod", 5, &Estimates::FiscalPeriod, kLayouts12, L"FiscalPeriod"},
            {L"FiscalEndDate", 6, &Estimates::FiscalEndDate, kLayouts12, L"FiscalEndDate"},
            {L"Currency", 7, &Estimates::Currency, kLayout2, L"Currency"},
        },
        LeadingTab::ReadsNothing, {{19, L"estimates"}, {44, L"earningstoday"}});
    return format;
}
