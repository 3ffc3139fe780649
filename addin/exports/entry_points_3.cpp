// Entry points of every other shape: long, range-intraday, source-only, number-only, AAII, positions and the
// one-offs.
#define JOV_EXPORT_SLICE 3
#include "addin/exports/entry_point_slice.h"
