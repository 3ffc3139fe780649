/*
 * Sets which statement fields the FMP grids show and in what order, then hands each list to the
 * shared base with two table names and a cursor maker. The balance sheet and income statement
 * lists are joined at compile time from the EODHD columns and a tail of FMP columns, while the
 * cash flow has one list of its own. The constructors hold no other logic: the base receives both
 * the kind letter and the quarterly letter.
 */
#include "engine/gui/grids/grid_fmp_statements.h"

#include "engine/database/cursor_statements.h"
#include "engine/fundamentals/eodhd_layout.h"
#include "engine/gui/grids/statement_columns.h"

namespace {

// An entry gives a catalogue id, then the table field shown under it. The fields here run from 66
// to 80 without a gap but the ids do not (70472 is followed by 70475), so both numbers are written
// out.
constexpr auto Sheet = CatalogueColumn<140>;
// clang-format off
// FMP's own balance sheet columns, after EODHD's.
constexpr std::array kBalanceSheetOwnColumns = {
    Sheet(70468, 66), Sheet(70469, 67), Sheet(70470, 68), Sheet(70471, 69), Sheet(70472, 70),
    Sheet(70475, 71), Sheet(70476, 72), Sheet(70477, 73), Sheet(70480, 74), Sheet(70482, 75),
    Sheet(70483, 76), Sheet(70484, 77), Sheet(70486, 78), Sheet(70487, 79), Sheet(70488, 80),
};
// clang-format on
constexpr auto kBalanceSheetColumns = JoinColumns(statement_columns::kBalanceSheet, kBalanceSheetOwnColumns);

// In this tail the id minus the field is 70502 throughout, as in 70538 with 36 and 70554 with 52,
// which gives a quick check on a new entry.
constexpr auto Income = CatalogueColumn<140>;
// clang-format off
// FMP's own income statement columns, after EODHD's.
constexpr std::array kIncomeStatementOwnColumns = {
    Income(70538, 36), Income(70539, 37), Income(70540, 38), Income(70541, 39), Income(70542, 40),
    Income(70543, 41), Income(70544, 42), Income(70545, 43), Income(70546, 44), Income(70547, 45),
    Income(70548, 46), Income(70549, 47), Income(70550, 48), Income(70551, 49), Income(70552, 50),
    Income(70553, 51), Income(70554, 52),
};
// clang-format on
constexpr auto kIncomeStatementColumns =
    JoinColumns(statement_columns::kIncomeStatement, kIncomeStatementOwnColumns);

constexpr auto Flow = CatalogueColumn<80>;
// Field 8 is the only number left out between 1 and 51, so position and field part there: the
// seventh entry shows field 7, the eighth field 9.
const ProviderGridColumn kCashFlowColumns[] = {
    Flow(70617, 1),  Flow(70601, 2),  Flow(70602, 3),  Flow(70603, 4),  Flow(70604, 5),  Flow(70605, 6),
    Flow(70606, 7),  Flow(70608, 9),  Flow(70609, 10), Flow(70610, 11), Flow(70611, 12), Flow(70612, 13),
    Flow(70613, 14), Flow(70614, 15), Flow(70615, 16), Flow(70616, 17), Flow(70618, 18), Flow(70619, 19),
    Flow(70620, 20), Flow(70621, 21), Flow(70622, 22), Flow(70623, 23), Flow(70624, 24), Flow(70625, 25),
    Flow(70626, 26), Flow(70629, 27), Flow(70630, 28), Flow(70631, 29), Flow(70632, 30), Flow(70633, 31),
    Flow(70634, 32), Flow(70635, 33), Flow(70636, 34), Flow(70637, 35), Flow(70638, 36), Flow(70641, 37),
    Flow(70643, 38), Flow(70644, 39), Flow(70645, 40), Flow(70646, 41), Flow(70648, 42), Flow(70649, 43),
    Flow(70650, 44), Flow(70651, 45), Flow(70653, 46), Flow(70654, 47), Flow(70655, 48), Flow(70656, 49),
    Flow(70657, 50), Flow(70658, 51),
};
// clang-format on

}  // namespace

CGridFMPBalanceSheet::CGridFMPBalanceSheet(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement({kBalanceSheetColumns, kQuarterly, eodhd_layouts::kBalanceSheet.tableName,
                         eodhd_layouts::kBalanceSheet.yearlyTableName, MakeCursor<CVDBCursorBalanceSheet>},
                        kind, std::move(services)) {}

CGridFMPIncomeStatement::CGridFMPIncomeStatement(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement(
          {kIncomeStatementColumns, kQuarterly, eodhd_layouts::kIncomeStatement.tableName,
           eodhd_layouts::kIncomeStatement.yearlyTableName, MakeCursor<CVDBCursorIncomeStatement>},
          kind, std::move(services)) {}

CGridFMPCashFlow::CGridFMPCashFlow(wchar_t kind, CProviderGridServices services)
    : CGridFMPStatement({kCashFlowColumns, kQuarterly, eodhd_layouts::kCashFlow.tableName,
                         eodhd_layouts::kCashFlow.yearlyTableName, MakeCursor<CVDBCursorCashFlow>},
                        kind, std::move(services)) {}
