/*
 * Holds the portfolio grid's fixed table of columns and, apart from it, the field ids whose cells
 * can be edited. Both are compile-time constants, read through the two functions at the end.
 * Nothing ties the lists together: a new column that is to be edited needs an entry in both.
 */
#include "companion/grid/portfolio_columns.h"

#include <algorithm>
#include <array>

namespace {

// The rows are not sorted by id: 112 stands between 1001 and 113, so a lookup by id cannot use a
// binary search. The last value is the hidden flag, false for the first thirty rows and true for
// the rest.
constexpr PortfolioColumn kColumns[] = {
    {1000, 80, false},
    {1001, 80, false},
    {112, 140, false},
    {113, 80, false},
    {1002, 80, false},
    {1003, 80, false},
    {1004, 80, false},
    {1005, 80, false},
    {1006, 80, false},
    {100, 80, false},
    {1007, 80, false},
    {1008, 80, false},
    {1009, 80, false},
    {1020, 80, false},
    {1019, 80, false},
    {1021, 80, false},
    {1016, 80, false},
    {1015, 80, false},
    {1026, 80, false},
    {10000, 80, false},
    {1010, 80, false},
    {1011, 80, false},
    {1018, 80, false},
    {1012, 80, false},
    {1013, 80, false},
    {1014, 80, false},
    {1024, 140, false},
    {1025, 80, false},
    {1027, 40, false},
    {1033, 80, false},
    // Hidden until picked in the column chooser.
    {107, 80, true}, {108, 80, true}, {121, 80, true}, {123, 80, true}, {122, 80, true}, {106, 140, true},
    {103, 80, true}, {104, 80, true}, {105, 80, true}, {109, 80, true}, {101, 80, true}, {115, 80, true},
    {102, 80, true}, {110, 80, true}, {111, 80, true}, {124, 80, true}, {116, 80, true}, {118, 80, true},
    {117, 80, true}, {228, 80, true}, {120, 80, true}, {126, 80, true}, {129, 80, true}, {128, 80, true},
    {131, 80, true}, {134, 80, true}, {130, 80, true}, {135, 140, true}, {1022, 80, true}, {1023, 80, true},
    {10034, 80, true}, {10035, 80, true}, {10036, 80, true}, {10037, 80, true}, {10038, 80, true},
    {10039, 80, true}, {138, 80, true}, {140, 80, true}, {148, 80, true}, {149, 80, true}, {144, 80, true},
    {146, 80, true}, {147, 80, true}, {155, 80, true}, {150, 80, true}, {151, 80, true}, {152, 80, true},
    {158, 80, true}, {159, 80, true}, {160, 80, true}, {161, 80, true}, {164, 80, true}, {165, 80, true},
    {162, 80, true}, {163, 80, true}, {166, 80, true}, {167, 80, true}, {168, 80, true}, {169, 80, true},
    {170, 80, true}, {171, 80, true}, {172, 80, true}, {173, 80, true}, {174, 80, true}, {175, 80, true},
    {176, 80, true}, {177, 80, true}, {185, 80, true}, {186, 80, true}, {178, 80, true}, {179, 80, true},
    {180, 80, true}, {181, 80, true}, {182, 80, true}, {183, 80, true}, {184, 80, true}, {145, 80, true},
    {139, 80, true}, {141, 80, true}, {142, 80, true}, {143, 80, true}, {153, 80, true}, {154, 80, true},
    {156, 80, true}, {157, 80, true}, {187, 80, true}, {188, 80, true}, {10044, 80, true}, {10045, 80, true},
    {10046, 80, true}, {10047, 80, true}, {189, 80, true}, {190, 80, true}, {191, 80, true}, {192, 80, true},
    {193, 80, true}, {194, 80, true}, {195, 80, true}, {196, 80, true}, {197, 80, true}, {1040, 80, true},
    {204, 80, true}, {205, 80, true}, {206, 80, true}, {207, 80, true}, {208, 80, true}, {209, 80, true},
    {210, 80, true}, {211, 80, true}, {213, 80, true}, {1041, 140, true}, {1042, 80, true}, {214, 80, true},
    {215, 80, true}, {216, 80, true}, {217, 80, true}, {218, 80, true}, {1043, 80, true}, {223, 80, true},
    {224, 80, true}, {225, 80, true}, {1045, 80, true}, {1044, 80, true}, {310, 80, true}, {311, 80, true},
    {312, 80, true}, {338, 80, true}, {339, 80, true}, {340, 80, true}, {341, 80, true}, {356, 80, true},
    {357, 80, true}, {358, 80, true}, {359, 80, true}, {360, 80, true}, {361, 80, true}, {362, 80, true},
    {363, 80, true}, {364, 80, true}, {365, 80, true}, {366, 80, true}, {367, 80, true}, {368, 80, true},
    {369, 80, true}, {370, 80, true}, {377, 80, true},
};

// The size is written by hand: an id added without raising 19 does not compile, while a size above
// the number of ids pads with zeros and makes field 0 editable. Hidden columns can be listed too,
// as 1022 and 1040 are.
constexpr std::array<std::int32_t, 19> kEditable = {1000, 1002, 1003, 1004, 1005, 1010, 1011, 1018, 1019, 1020,
                                                    1021, 1022, 1024, 1025, 1027, 1033, 1040, 1041, 1042};

}  // namespace

// The span points into the static table, so it stays valid for the whole run, and its length
// follows the array when a row is added.
std::span<const PortfolioColumn> PortfolioColumns() { return kColumns; }

// Compares the ids one by one, so their order is free. 1003 is found and gives true; 1001 is a
// column but not listed and gives false, as does an id that is no column.
bool IsEditablePortfolioColumn(std::int32_t fieldId) {
    return std::find(kEditable.begin(), kEditable.end(), fieldId) != kEditable.end();
}
