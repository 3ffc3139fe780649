/*
 * Builds four growth grids, for the balance sheet, income statement, cash flow and overall
 * financials, each able to show a quarterly or a yearly table. A grid combines generated columns,
 * a pair of table names from the FMP layouts and a cursor type, and the statement base does the
 * rest from the kind letter.
 */
#include "engine/gui/grids/grid_fmp_growth.h"

#include "engine/database/cursor_statements.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

namespace {

// The second argument is the number of columns, and column c reads field c + 1, so 41 covers
// fields 1 to 41. A count that differs from the table's fields would drop columns or ask for
// fields that do not exist.
constexpr auto kBalanceSheetGrowthColumns = PeriodTableColumns<CGridFMPGrowthBS::kFirstCatalogueId, 41>();
constexpr auto kIncomeStatementGrowthColumns = PeriodTableColumns<CGridFMPGrowthIS::kFirstCatalogueId, 28>();
constexpr auto kCashFlowGrowthColumns = PeriodTableColumns<CGridFMPGrowthCF::kFirstCatalogueId, 32>();
constexpr auto kFinancialGrowthColumns =
    PeriodTableColumns<CGridFMPGrowthFinancials::kFirstCatalogueId, 36>();

}  // namespace

// Columns, table names and cursor type must all belong to the same statement. Fields are plain
// numbers, so a mixed set could still compile and show values under the wrong headings.
CGridFMPGrowthBS::CGridFMPGrowthBS(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement(
          {kBalanceSheetGrowthColumns, kQuarterly, fmp_layouts::kGrowthBalanceSheet.tableName,
           fmp_layouts::kGrowthBalanceSheet.yearlyTableName, MakeCursor<CVDBCursorGrowthBalanceSheet>},
          kind, std::move(services)) {}

CGridFMPGrowthIS::CGridFMPGrowthIS(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement(
          {kIncomeStatementGrowthColumns, kQuarterly, fmp_layouts::kGrowthIncomeStatement.tableName,
           fmp_layouts::kGrowthIncomeStatement.yearlyTableName, MakeCursor<CVDBCursorGrowthIncomeStatement>},
          kind, std::move(services)) {}

CGridFMPGrowthCF::CGridFMPGrowthCF(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement({kCashFlowGrowthColumns, kQuarterly, fmp_layouts::kGrowthCashFlow.tableName,
                         fmp_layouts::kGrowthCashFlow.yearlyTableName, MakeCursor<CVDBCursorGrowthCashFlow>},
                        kind, std::move(services)) {}

// One cursor type and one column set serve both tables, so the quarterly and yearly tables must
// keep the same field order.
CGridFMPGrowthFinancials::CGridFMPGrowthFinancials(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement(
          {kFinancialGrowthColumns, kQuarterly, fmp_layouts::kGrowthFinancials.tableName,
           fmp_layouts::kGrowthFinancials.yearlyTableName, MakeCursor<CVDBCursorGrowthFinancials>},
          kind, std::move(services)) {}
