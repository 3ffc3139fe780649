#include "engine/providers/jov2/raw_quote_jov2_stats.h"

using Stats = CRawQuoteJOV2Stats;

const CRowFormat<Stats>& Stats::Format() {
    static const CRowFormat<Stats> format = [] {
        std::vector<CRowColumn<Stats>> columns = SharedStatsColumns<Stats>(kLayouts12);
        columns.push_back({L"week52highSplitAdjustOnly", 31, &Stats::week52highSplitAdjustOnly, kLayout2});
        columns.push_back({L"week52lowSplitAdjustOnly", 32, &Stats::week52lowSplitAdjustOnly, kLayout2});
        columns.push_back({L"nextDividendRate", 33, &Stats::nextDividendRate, kLayout2});
        return CRowFormat<Stats>(std::move(columns), LeadingTab::ReadsEmptyColumn, {{22, L"companystats"}});
    }();
    return format;
}
