#pragma once
// Expands the rows of export_table.inc that belong to one slice into entry points. The 5,284
// entry points are compiled in a few translation units (entry_points_<slice>.cpp), one slice
// each, so that the build compiles them in parallel. Each unit defines JOV_EXPORT_SLICE first.
//
// A row's slice follows from its shape and count of numbers (JOV_SLICE_<shape>_<count> below);
// a shape or count without a slice here fails to compile, so no row can be left out silently.

#include "addin/exports/export_shapes.h"

#ifndef JOV_EXPORT_SLICE
#error "define JOV_EXPORT_SLICE before including entry_point_slice.h"
#endif

#if JOV_EXPORT_SLICE == 0
#define JOV_IN_SLICE_0(definition) definition
#else
#define JOV_IN_SLICE_0(definition)
#endif
#if JOV_EXPORT_SLICE == 1
#define JOV_IN_SLICE_1(definition) definition
#else
#define JOV_IN_SLICE_1(definition)
#endif
#if JOV_EXPORT_SLICE == 2
#define JOV_IN_SLICE_2(definition) definition
#else
#define JOV_IN_SLICE_2(definition)
#endif
#if JOV_EXPORT_SLICE == 3
#define JOV_IN_SLICE_3(definition) definition
#else
#define JOV_IN_SLICE_3(definition)
#endif

// Slice 0: the standard shape without numbers (478 formulas).
#define JOV_SLICE_STANDARD_0 JOV_IN_SLICE_0
// Slice 1: the standard shape with one number (1,377 formulas).
#define JOV_SLICE_STANDARD_1 JOV_IN_SLICE_1
// Slice 2: the standard shape with two to six numbers (590 formulas).
#define JOV_SLICE_STANDARD_2 JOV_IN_SLICE_2
#define JOV_SLICE_STANDARD_3 JOV_IN_SLICE_2
#define JOV_SLICE_STANDARD_4 JOV_IN_SLICE_2
#define JOV_SLICE_STANDARD_5 JOV_IN_SLICE_2
#define JOV_SLICE_STANDARD_6 JOV_IN_SLICE_2
// Slice 3: every other shape (197 formulas).
#define JOV_SLICE_LONG_4 JOV_IN_SLICE_3
#define JOV_SLICE_LONG_5 JOV_IN_SLICE_3
#define JOV_SLICE_LONG_6 JOV_IN_SLICE_3
#define JOV_SLICE_LONG_7 JOV_IN_SLICE_3
#define JOV_SLICE_LONG_8 JOV_IN_SLICE_3
#define JOV_SLICE_LONG_9 JOV_IN_SLICE_3
#define JOV_SLICE_RANGE_INTRADAY_6 JOV_IN_SLICE_3
#define JOV_SLICE_RANGE_INTRADAY_7 JOV_IN_SLICE_3
#define JOV_SLICE_SOURCE_ONLY_0 JOV_IN_SLICE_3
#define JOV_SLICE_NUMBER_ONLY_1 JOV_IN_SLICE_3
#define JOV_SLICE_AAII_2 JOV_IN_SLICE_3
#define JOV_SLICE_AAII_DESCRIPTION_1 JOV_IN_SLICE_3
#define JOV_SLICE_POSITION_ACCOUNT_0 JOV_IN_SLICE_3
#define JOV_SLICE_POSITION_ACCOUNT_SYMBOL_0 JOV_IN_SLICE_3
#define JOV_SLICE_POSITION_SOURCE_0 JOV_IN_SLICE_3
#define JOV_SLICE_POSITION_NONE_0 JOV_IN_SLICE_3
#define JOV_SLICE_POSITION_TOTAL_1 JOV_IN_SLICE_3
#define JOV_SLICE_WRAPPER_5 JOV_IN_SLICE_3
#define JOV_SLICE_FINDYNAMICS_FIVE_0 JOV_IN_SLICE_3
#define JOV_SLICE_FINDYNAMICS_SIX_0 JOV_IN_SLICE_3
#define JOV_SLICE_INDEX_TEXT_0 JOV_IN_SLICE_3
#define JOV_SLICE_INDEX_NUMBER_1 JOV_IN_SLICE_3
#define JOV_SLICE_OPTION_SYMBOL_BUILD_2 JOV_IN_SLICE_3
#define JOV_SLICE_OPTION_SYMBOL_CONVERT_0 JOV_IN_SLICE_3
#define JOV_SLICE_REVERSE_STRING_0 JOV_IN_SLICE_3
#define JOV_SLICE_CHART_SETTINGS_1 JOV_IN_SLICE_3

#define JOV_EXPORT(name, id, shape, count) JOV_SLICE_##shape##_##count(JOV_DEFINE_##shape##_##count(name, id))
#include "addin/exports/export_table.inc"
#undef JOV_EXPORT
