#include "engine/gui/grids/grid_fmp_growth.h"

#include <array>
#include <cstddef>

#include "engine/database/cursor_statements.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

namespace {

// Every growth table holds the symbol, then the date, the period and the figures: column c reads
// table field c + 1 and takes its caption, kind and decimals from catalogue id firstId + c.
template <std::int32_t firstId, std::size_t count>
constexpr std::array<ProviderGridColumn, count> GrowthColumns() {
    std::array<ProviderGridColumn, count> columns{};
    for (std::size_t column = 0; column < count; ++column) {
        const auto offset = static_cast<std::int32_t>(column);
        columns[column] = StatementColumn<130>(firstId + offset, offset + 1);
    }
    return columns;
}

constexpr auto kBalanceSheetGrowthColumns = GrowthColumns<CGridFMPGrowthBS::kFirstCatalogueId, 41>();
constexpr auto kIncomeStatementGrowthColumns = GrowthColumns<CGridFMPGrowthIS::kFirstCatalogueId, 28>();
constexpr auto kCashFlowGrowthColumns = GrowthColumns<CGridFMPGrowthCF::kFirstCatalogueId, 32>();
constexpr auto kFinancialGrowthColumns = GrowthColumns<CGridFMPGrowthFinancials::kFirstCatalogueId, 36>();

}  // namespace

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

CGridFMPGrowthFinancials::CGridFMPGrowthFinancials(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement(
          {kFinancialGrowthColumns, kQuarterly, fmp_layouts::kGrowthFinancials.tableName,
           fmp_layouts::kGrowthFinancials.yearlyTableName, MakeCursor<CVDBCursorGrowthFinancials>},
          kind, std::move(services)) {}
