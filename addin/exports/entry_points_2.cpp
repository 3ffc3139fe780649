// Entry points of the standard shape with two to six numbers.
#define JOV_EXPORT_SLICE 2
#include "addin/exports/entry_point_slice.h"
