/*
 * Describes each statement grid by one record: its columns, the letter that means quarterly, the
 * quarterly and yearly table names and a cursor maker. The shared base receives that record with
 * the caller's kind letter, so both periods use the same columns and cursor type.
 */
#include "engine/gui/grids/grid_eodhd_statements.h"

#include "engine/database/cursor_statements.h"
#include "engine/fundamentals/eodhd_layout.h"
#include "engine/gui/grids/statement_columns.h"

namespace {

// Takes a catalogue id and a table field. The fields below are written out because they skip 8 and
// 33 to 35: 70606 reads field 7, 70608 field 9, and the last column field 36.
constexpr auto Flow = CatalogueColumn<80>;
// clang-format off
const ProviderGridColumn kCashFlowColumns[] = {
    Flow(70617, 1), Flow(70601, 2), Flow(70602, 3), Flow(70603, 4), Flow(70604, 5),
    Flow(70605, 6), Flow(70606, 7), Flow(70608, 9), Flow(70609, 10), Flow(70610, 11),
    Flow(70611, 12), Flow(70612, 13), Flow(70613, 14), Flow(70614, 15), Flow(70615, 16),
    Flow(70616, 17), Flow(70618, 18), Flow(70619, 19), Flow(70620, 20), Flow(70621, 21),
    Flow(70622, 22), Flow(70623, 23), Flow(70624, 24), Flow(70625, 25), Flow(70626, 26),
    Flow(70629, 27), Flow(70630, 28), Flow(70631, 29), Flow(70632, 30), Flow(70633, 31),
    Flow(70634, 32), Flow(70638, 36),
};
// clang-format on

}  // namespace

CGridEODHDBalanceSheet::CGridEODHDBalanceSheet(wchar_t kind, CProviderGridServices services)
    : CGridEODHDStatement(
          {statement_columns::kBalanceSheet, kQuarterly, eodhd_layouts::kBalanceSheet.tableName,
           eodhd_layouts::kBalanceSheet.yearlyTableName, MakeCursor<CVDBCursorBalanceSheet>},
          kind, std::move(services)) {}

// kQuarterly is this class's own letter, c. A balance sheet's b passed here would count as yearly,
// since any letter but c does.
CGridEODHDCashFlow::CGridEODHDCashFlow(wchar_t kind, CProviderGridServices services)
    : CGridEODHDStatement({kCashFlowColumns, kQuarterly, eodhd_layouts::kCashFlow.tableName,
                           eodhd_layouts::kCashFlow.yearlyTableName, MakeCursor<CVDBCursorCashFlow>},
                          kind, std::move(services)) {}

// The quarterly letter is t, so a lower-case i would open the yearly table.
CGridEODHDIncomeStatement::CGridEODHDIncomeStatement(wchar_t kind, CProviderGridServices services)
    : CGridEODHDStatement(
          {statement_columns::kIncomeStatement, kQuarterly, eodhd_layouts::kIncomeStatement.tableName,
           eodhd_layouts::kIncomeStatement.yearlyTableName, MakeCursor<CVDBCursorIncomeStatement>},
          kind, std::move(services)) {}
