#include "engine/gui/grids/grid_fmp_statements.h"

#include "engine/database/cursor_statements.h"
#include "engine/fundamentals/eodhd_layout.h"

namespace {

constexpr auto Sheet = StatementColumn<140>;
// clang-format off
const ProviderGridColumn kBalanceSheetColumns[] = {
    Sheet(70427, 1), Sheet(70400, 2), Sheet(70401, 3), Sheet(70402, 4), Sheet(70403, 5),
    Sheet(70404, 6), Sheet(70405, 7), Sheet(70406, 8), Sheet(70407, 9), Sheet(70408, 10),
    Sheet(70464, 62), Sheet(70409, 11), Sheet(70410, 12), Sheet(70411, 13), Sheet(70412, 14),
    Sheet(70413, 15), Sheet(70414, 16), Sheet(70415, 17), Sheet(70416, 18), Sheet(70417, 19),
    Sheet(70418, 20), Sheet(70419, 21), Sheet(70420, 22), Sheet(70421, 23), Sheet(70422, 24),
    Sheet(70423, 25), Sheet(70424, 26), Sheet(70425, 27), Sheet(70426, 28), Sheet(70428, 29),
    Sheet(70430, 30), Sheet(70431, 31), Sheet(70432, 32), Sheet(70433, 33), Sheet(70434, 34),
    Sheet(70435, 35), Sheet(70436, 36), Sheet(70437, 37), Sheet(70438, 38), Sheet(70439, 39),
    Sheet(70440, 40), Sheet(70441, 41), Sheet(70442, 42), Sheet(70443, 43), Sheet(70444, 44),
    Sheet(70445, 45), Sheet(70446, 46), Sheet(70447, 47), Sheet(70448, 48), Sheet(70449, 49),
    Sheet(70450, 50), Sheet(70451, 51), Sheet(70452, 52), Sheet(70453, 53), Sheet(70454, 54),
    Sheet(70455, 55), Sheet(70456, 56), Sheet(70457, 57), Sheet(70458, 58), Sheet(70461, 59),
    Sheet(70462, 60), Sheet(70463, 61), Sheet(70465, 63), Sheet(70466, 64), Sheet(70467, 65),
    Sheet(70468, 66), Sheet(70469, 67), Sheet(70470, 68), Sheet(70471, 69), Sheet(70472, 70),
    Sheet(70475, 71), Sheet(70476, 72), Sheet(70477, 73), Sheet(70480, 74), Sheet(70482, 75),
    Sheet(70483, 76), Sheet(70484, 77), Sheet(70486, 78), Sheet(70487, 79), Sheet(70488, 80),
};

constexpr auto Income = StatementColumn<140>;
const ProviderGridColumn kIncomeStatementColumns[] = {
    Income(70517, 1), Income(70501, 2), Income(70502, 3), Income(70503, 4), Income(70504, 5),
    Income(70505, 6), Income(70506, 7), Income(70507, 8), Income(70508, 9), Income(70509, 10),
    Income(70510, 11), Income(70511, 12), Income(70512, 13), Income(70513, 14), Income(70514, 15),
    Income(70515, 16), Income(70516, 17), Income(70518, 18), Income(70519, 19), Income(70520, 20),
    Income(70521, 21), Income(70522, 22), Income(70523, 23), Income(70524, 24), Income(70525, 25),
    Income(70526, 26), Income(70527, 27), Income(70528, 28), Income(70529, 29), Income(70530, 30),
    Income(70531, 31), Income(70534, 32), Income(70535, 33), Income(70536, 34), Income(70537, 35),
    Income(70538, 36), Income(70539, 37), Income(70540, 38), Income(70541, 39), Income(70542, 40),
    Income(70543, 41), Income(70544, 42), Income(70545, 43), Income(70546, 44), Income(70547, 45),
    Income(70548, 46), Income(70549, 47), Income(70550, 48), Income(70551, 49), Income(70552, 50),
    Income(70553, 51), Income(70554, 52),
};

constexpr auto Flow = StatementColumn<80>;
const ProviderGridColumn kCashFlowColumns[] = {
    Flow(70617, 1), Flow(70601, 2), Flow(70602, 3), Flow(70603, 4), Flow(70604, 5),
    Flow(70605, 6), Flow(70606, 7), Flow(70608, 9), Flow(70609, 10), Flow(70610, 11),
    Flow(70611, 12), Flow(70612, 13), Flow(70613, 14), Flow(70614, 15), Flow(70615, 16),
    Flow(70616, 17), Flow(70618, 18), Flow(70619, 19), Flow(70620, 20), Flow(70621, 21),
    Flow(70622, 22), Flow(70623, 23), Flow(70624, 24), Flow(70625, 25), Flow(70626, 26),
    Flow(70629, 27), Flow(70630, 28), Flow(70631, 29), Flow(70632, 30), Flow(70633, 31),
    Flow(70634, 32), Flow(70635, 33), Flow(70636, 34), Flow(70637, 35), Flow(70638, 36),
    Flow(70641, 37), Flow(70643, 38), Flow(70644, 39), Flow(70645, 40), Flow(70646, 41),
    Flow(70648, 42), Flow(70649, 43), Flow(70650, 44), Flow(70651, 45), Flow(70653, 46),
    Flow(70654, 47), Flow(70655, 48), Flow(70656, 49), Flow(70657, 50), Flow(70658, 51),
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
