#pragma once
// The property item lives beside the grids, which the companion program compiles as well.
#include "common/grid/jov_bcgp_prop.h"
