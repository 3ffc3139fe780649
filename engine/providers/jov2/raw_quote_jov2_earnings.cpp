#include "engine/providers/jov2/raw_quote_jov2_earnings.h"

using Earnings = CRawQuoteJOV2Earnings;

const CRowFormat<Earnings>& Earnings::Format() {
    // The server spells two columns differently in the update part than in the insert.
    static const CRowFormat<Earnings> format(
        {
            {L"Symbol", 0, &Earnings::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"ActualEPS", 1, &Earnings::ActualEPS, kLayouts12, L"actualEPS"},
            {L"ConsensusEPS", 2, &Earnings::ConsensusEPS, kLayouts12, L"ConsensusEPS", kSqlNone,
             L"consensusEPS"},
            {L"AnnounceTime", 3, &Earnings::AnnounceTime, kLayouts12, L"AnnounceTime", kSqlNone,
             L"announceTime"},
            {L"NumberOfEstimates", 4, &Earnings::NumberOfEstimates, kLayouts12, L"NumberOfEstimates"},
            {L"EPSSurpriseDollar", 5, &Earnings::EPSSurpriseDollar, kLayouts12, L"EPSSurpriseDollar"},
            {L"EPSReportDate", 6, &Earnings::EPSReportDate, kLayouts12, L"ReportDate"},
            {L"FiscalPeriod", 7, &Earnings::FiscalPeriod, kLayouts12, L"FiscalPeriod"},
            {L"FiscalEndPeriod", 8, &Earnings::FiscalEndPeriod, kLayouts12, L"FiscalEndDate", kSqlNotUpdated},
            {L"YearAgo", 9, &Earnings::YearAgo, kLayouts12, L"YearAgo"},
            {L"YearAgoChangePercent", 10, &Earnings::YearAgoChangePercent, kLayouts12,
             L"YearAgoChangePercent"},
            {L"Currency", 11, &Earnings::Currency, kLayout2, L"Currency"},
        },
        LeadingTab::ReadsNothing, {{11, L"earningsq"}, {12, L"earningsy"}});
    return format;
}
