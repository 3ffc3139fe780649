#pragma once
// The grid base of every data window (common/grid): floating windows re-apply the engine's grid
// colours to their grids when the line intensity changes.

#include "common/grid/grid_base.h"
