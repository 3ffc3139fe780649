// Entry points of the standard shape with one number.
#define JOV_EXPORT_SLICE 1
#include "addin/exports/entry_point_slice.h"
