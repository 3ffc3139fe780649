/*
 * Pairs each grid with a column table, generated at compile time from a first id and a count, and
 * with its table names and cursor maker; all further work is left to CGridFMPStatement.
 */
#include "engine/gui/grids/grid_fmp_metrics.h"

#include "engine/database/cursor_statements.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

namespace {

// Every field of the tables but the symbol: the date, the period, 57 metrics or 54 ratios.
constexpr auto kKeyMetricsColumns = PeriodTableColumns<CGridFMPKeyMetrics::kFirstCatalogueId, 59>();
// The ids run from 100500 to 100555, the last column showing field 56, so the count has to follow
// the table's fields.
constexpr auto kRatiosColumns = PeriodTableColumns<CGridFMPRatios::kFirstCatalogueId, 56>();

}  // namespace

CGridFMPKeyMetrics::CGridFMPKeyMetrics(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement({kKeyMetricsColumns, kQuarterly, fmp_layouts::kKeyMetrics.tableName,
                         fmp_layouts::kKeyMetrics.yearlyTableName, MakeCursor<CVDBCursorHistKeyMetrics>},
                        kind, std::move(services)) {}

CGridFMPRatios::CGridFMPRatios(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement({kRatiosColumns, kQuarterly, fmp_layouts::kRatios.tableName,
                         fmp_layouts::kRatios.yearlyTableName, MakeCursor<CVDBCursorHistRatios>},
                        kind, std::move(services)) {}
