#pragma once
// The statement columns EODHD's and FMP's databases share: FMP's balance sheet and income
// statement tables begin with EODHD's columns, in the same places, and add their own after them.

#include <array>

#include "engine/gui/grids/provider_statement_grid.h"

namespace statement_columns {
constexpr auto Sheet = CatalogueColumn<140>;
constexpr auto Income = CatalogueColumn<140>;
// clang-format off
inline constexpr std::array kBalanceSheet = {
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
};
inline constexpr std::array kIncomeStatement = {
    Income(70517, 1), Income(70501, 2), Income(70502, 3), Income(70503, 4), Income(70504, 5),
    Income(70505, 6), Income(70506, 7), Income(70507, 8), Income(70508, 9), Income(70509, 10),
    Income(70510, 11), Income(70511, 12), Income(70512, 13), Income(70513, 14), Income(70514, 15),
    Income(70515, 16), Income(70516, 17), Income(70518, 18), Income(70519, 19), Income(70520, 20),
    Income(70521, 21), Income(70522, 22), Income(70523, 23), Income(70524, 24), Income(70525, 25),
    Income(70526, 26), Income(70527, 27), Income(70528, 28), Income(70529, 29), Income(70530, 30),
    Income(70531, 31), Income(70534, 32), Income(70535, 33), Income(70536, 34), Income(70537, 35),
};
// clang-format on
}  // namespace statement_columns
