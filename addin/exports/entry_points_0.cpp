// Entry points of the standard shape without numbers.
#define JOV_EXPORT_SLICE 0
#include "addin/exports/entry_point_slice.h"
