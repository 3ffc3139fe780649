#pragma once
// What the grids hand to tables, record selections and cursors: the filter of each column and
// the sort entries, as lists of pointers that the grid owns. The grids define them.

#include "common/grid/grid_column_filter.h"
