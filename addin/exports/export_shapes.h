#pragma once
// The shapes of the exported worksheet formulas. For every shape (and count of numbers) one macro
// JOV_DEFINE_<shape>_<count>(name, id) defines both entry points of a formula: the XLOPER form,
// exported as `name`, which calls the plain dispatcher, and the XLOPER12 form, exported as
// `X12name`, which calls the dispatcher's twin (suffix 12) with the same id and arguments.
//
// An entry point converts, checks and keeps nothing: its number parameters are its own copies,
// whose addresses it passes; the dispatcher's number slots beyond the formula's own numbers get
// null, and its text slots that the shape leaves empty get the one shared empty byte string. It
// returns the dispatcher's result pointer unchanged. Excel passes every text as a zero-terminated
// byte string in both forms (type letter "C") and every number as a double ("B").
//
// entry_point_slice.h expands these macros, once per row of export_table.inc.

#include "addin/chart_settings.h"
#include "addin/formula_dispatchers.h"
#include "addin/option_symbols.h"
#include "addin/special_formulas.h"
#include "platform/excel/xlcall.h"

// The text the entry points pass for a text slot their shape leaves empty.
extern const char kExportEmptyText[];

// Exported under its plain name, whatever the library's default visibility.
#define JOV_EXPORTED extern "C" __attribute__((visibility("default")))

// Both forms of one formula that take the same parameters in both forms.
#define JOV_BOTH_FORMS(name, parameters, dispatcher, arguments)            \
    JOV_EXPORTED LPXLOPER name parameters { return dispatcher arguments; } \
    JOV_EXPORTED LPXLOPER12 X12##name parameters { return dispatcher##12 arguments; }

#define JOV_NONE_0
#define JOV_NONE_1 , nullptr
#define JOV_NONE_2 , nullptr, nullptr
#define JOV_NONE_3 , nullptr, nullptr, nullptr
#define JOV_NONE_4 , nullptr, nullptr, nullptr, nullptr
#define JOV_NONE_5 , nullptr, nullptr, nullptr, nullptr, nullptr
#define JOV_NONE_6 , nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
#define JOV_NONE_7 JOV_NONE_6 JOV_NONE_1
#define JOV_NONE_8 JOV_NONE_6 JOV_NONE_2
#define JOV_NONE_9 JOV_NONE_6 JOV_NONE_3

// k number parameters (n1 ... nk) and their addresses, each with a leading comma.
#define JOV_NUMBERS_0
#define JOV_NUMBERS_1 , double n1
#define JOV_NUMBERS_2 JOV_NUMBERS_1, double n2
#define JOV_NUMBERS_3 JOV_NUMBERS_2, double n3
#define JOV_NUMBERS_4 JOV_NUMBERS_3, double n4
#define JOV_NUMBERS_5 JOV_NUMBERS_4, double n5
#define JOV_NUMBERS_6 JOV_NUMBERS_5, double n6
#define JOV_NUMBERS_7 JOV_NUMBERS_6, double n7
#define JOV_NUMBERS_8 JOV_NUMBERS_7, double n8
#define JOV_NUMBERS_9 JOV_NUMBERS_8, double n9
#define JOV_ADDRESSES_0
#define JOV_ADDRESSES_1 , &n1
#define JOV_ADDRESSES_2 JOV_ADDRESSES_1, &n2
#define JOV_ADDRESSES_3 JOV_ADDRESSES_2, &n3
#define JOV_ADDRESSES_4 JOV_ADDRESSES_3, &n4
#define JOV_ADDRESSES_5 JOV_ADDRESSES_4, &n5
#define JOV_ADDRESSES_6 JOV_ADDRESSES_5, &n6
#define JOV_ADDRESSES_7 JOV_ADDRESSES_6, &n7
#define JOV_ADDRESSES_8 JOV_ADDRESSES_7, &n8
#define JOV_ADDRESSES_9 JOV_ADDRESSES_8, &n9

// Symbol, k numbers, source; the dispatcher takes id, symbol, source, the k addresses and null for
// its `unused` further number slots.
#define JOV_SYMBOL_NUMBERS_SOURCE(name, id, dispatcher, k, unused)                             \
    JOV_BOTH_FORMS(name, (const char* symbol JOV_NUMBERS_##k, const char* source), dispatcher, \
                   (id, symbol, source JOV_ADDRESSES_##k JOV_NONE_##unused))

// Standard shape: DispatchFormula with six number slots.
#define JOV_DEFINE_STANDARD_0(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 0, 6)
#define JOV_DEFINE_STANDARD_1(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 1, 5)
#define JOV_DEFINE_STANDARD_2(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 2, 4)
#define JOV_DEFINE_STANDARD_3(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 3, 3)
#define JOV_DEFINE_STANDARD_4(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 4, 2)
#define JOV_DEFINE_STANDARD_5(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 5, 1)
#define JOV_DEFINE_STANDARD_6(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchFormula, 6, 0)

// Long shape: DispatchIntradayFormula with nine number slots.
#define JOV_DEFINE_LONG_4(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 4, 5)
#define JOV_DEFINE_LONG_5(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 5, 4)
#define JOV_DEFINE_LONG_6(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 6, 3)
#define JOV_DEFINE_LONG_7(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 7, 2)
#define JOV_DEFINE_LONG_8(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 8, 1)
#define JOV_DEFINE_LONG_9(name, id) JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchIntradayFormula, 9, 0)

// Range-intraday shape: DispatchRangeIntradayFormula with seven number slots.
#define JOV_DEFINE_RANGE_INTRADAY_6(name, id) \
    JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchRangeIntradayFormula, 6, 1)
#define JOV_DEFINE_RANGE_INTRADAY_7(name, id) \
    JOV_SYMBOL_NUMBERS_SOURCE(name, id, DispatchRangeIntradayFormula, 7, 0)

// The source alone; the symbol is empty.
#define JOV_DEFINE_SOURCE_ONLY_0(name, id) \
    JOV_BOTH_FORMS(name, (const char* source), DispatchFormula, (id, kExportEmptyText, source JOV_NONE_6))

// One number; symbol and source are empty.
#define JOV_DEFINE_NUMBER_ONLY_1(name, id)             \
    JOV_BOTH_FORMS(name, (double n1), DispatchFormula, \
                   (id, kExportEmptyText, kExportEmptyText, &n1 JOV_NONE_5))

// AAII: the field name travels in the source slot, period and database as numbers 1 and 2.
#define JOV_DEFINE_AAII_2(name, id)                                                               \
    JOV_BOTH_FORMS(name, (const char* symbol, const char* field, double period, double database), \
                   DispatchFormula, (id, symbol, field, &period, &database JOV_NONE_4))
#define JOV_DEFINE_AAII_DESCRIPTION_1(name, id)                               \
    JOV_BOTH_FORMS(name, (const char* field, double period), DispatchFormula, \
                   (id, kExportEmptyText, field, &period JOV_NONE_5))

// Positions: account, symbol and source in this order, then one number slot.
#define JOV_DEFINE_POSITION_ACCOUNT_0(name, id)                                              \
    JOV_BOTH_FORMS(name, (const char* account, const char* source), DispatchPositionFormula, \
                   (id, account, kExportEmptyText, source, nullptr))
#define JOV_DEFINE_POSITION_ACCOUNT_SYMBOL_0(name, id)                                  \
    JOV_BOTH_FORMS(name, (const char* account, const char* symbol, const char* source), \
                   DispatchPositionFormula, (id, account, symbol, source, nullptr))
#define JOV_DEFINE_POSITION_SOURCE_0(name, id)                          \
    JOV_BOTH_FORMS(name, (const char* source), DispatchPositionFormula, \
                   (id, kExportEmptyText, kExportEmptyText, source, nullptr))
#define JOV_DEFINE_POSITION_NONE_0(name, id)          \
    JOV_BOTH_FORMS(name, (), DispatchPositionFormula, \
                   (id, kExportEmptyText, kExportEmptyText, kExportEmptyText, nullptr))
#define JOV_DEFINE_POSITION_TOTAL_1(name, id)                  \
    JOV_BOTH_FORMS(name, (double n1), DispatchPositionFormula, \
                   (id, kExportEmptyText, kExportEmptyText, kExportEmptyText, &n1))

// The formula wrappers: their four values are Excel values of the form's own kind ("R" / "U").
#define JOV_WRAPPER_PARAMETERS(value)                                                                     \
    (const char* formula, const char* symbol, const char* source, value v1, value v2, value v3, value v4, \
     double n5, double n6, double n7, double n8, double n9)
#define JOV_WRAPPER_ARGUMENTS(id) (id, formula, symbol, source, v1, v2, v3, v4, &n5, &n6, &n7, &n8, &n9)
#define JOV_DEFINE_WRAPPER_5(name, id)                                     \
    JOV_EXPORTED LPXLOPER name JOV_WRAPPER_PARAMETERS(LPXLOPER) {          \
        return DispatchFxFormula JOV_WRAPPER_ARGUMENTS(id);                \
    }                                                                      \
    JOV_EXPORTED LPXLOPER12 X12##name JOV_WRAPPER_PARAMETERS(LPXLOPER12) { \
        return DispatchFxFormula12 JOV_WRAPPER_ARGUMENTS(id);              \
    }

// FinDynamics: the five-text form leaves the fifth dispatcher text empty.
#define JOV_DEFINE_FINDYNAMICS_FIVE_0(name, id)                                                            \
    JOV_BOTH_FORMS(name, (const char* t1, const char* t2, const char* t3, const char* t4, const char* t5), \
                   DispatchFinDynamicsFormula, (id, t1, t2, t3, t4, kExportEmptyText, t5))
#define JOV_DEFINE_FINDYNAMICS_SIX_0(name, id)                                                            \
    JOV_BOTH_FORMS(                                                                                       \
        name,                                                                                             \
        (const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6), \
        DispatchFinDynamicsFormula, (id, t1, t2, t3, t4, t5, t6))

// Index formulas: the field or index text after the source, then one number or none.
#define JOV_DEFINE_INDEX_TEXT_0(name, id)                                                                  \
    JOV_BOTH_FORMS(name, (const char* symbol, const char* text, const char* source), DispatchIndexFormula, \
                   (id, symbol, source, text, nullptr))
#define JOV_DEFINE_INDEX_NUMBER_1(name, id)                                                     \
    JOV_BOTH_FORMS(name, (const char* symbol, const char* text, double n1, const char* source), \
                   DispatchIndexFormula, (id, symbol, source, text, &n1))

// The add-in utilities. Conversion, reversal and chart settings need no id.
#define JOV_DEFINE_OPTION_SYMBOL_BUILD_2(name, id)                                            \
    JOV_BOTH_FORMS(name, (const char* symbol, double date, double price, const char* source), \
                   DispatchOptionSymbolBuild, (id, symbol, &date, &price, source))
#define JOV_DEFINE_OPTION_SYMBOL_CONVERT_0(name, id)                                         \
    JOV_BOTH_FORMS(name, (const char* symbol, const char* fromSource, const char* toSource), \
                   DispatchOptionSymbolConvert, (symbol, fromSource, toSource))
#define JOV_DEFINE_REVERSE_STRING_0(name, id) \
    JOV_BOTH_FORMS(name, (const char* text), DispatchReverseString, (text))
#define JOV_DEFINE_CHART_SETTINGS_1(name, id)                                                    \
    JOV_BOTH_FORMS(name, (const char* sheet, const char* chart, const char* item, double value), \
                   DispatchChartSettings, (sheet, chart, item, &value))
