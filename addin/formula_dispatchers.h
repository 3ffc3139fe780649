#pragma once
// The formula dispatchers: every worksheet formula entry point passes its catalogue id and
// arguments to one of them. A dispatcher turns the call into a FormulaRequest, has it answered
// (RequestFormulaData) and returns the answer through the thread's return slot: the plain member
// in the older form (XLOPER), its twin ending in 12 in the Excel 12 form (XLOPER12).
//
// Texts arrive as zero-terminated 8-bit strings, numbers as pointers to doubles; a null pointer
// stands for a number the formula does not have.

#include <cstdint>

#include "platform/excel/xlcall.h"

// Day quotes, daily / weekly / monthly history, fundamentals, ranges and indicators: six numbers.
LPXLOPER DispatchFormula(std::int32_t id, const char* symbol, const char* source, const double* x1,
                         const double* x2, const double* x3, const double* x4, const double* x5,
                         const double* x6);
LPXLOPER12 DispatchFormula12(std::int32_t id, const char* symbol, const char* source, const double* x1,
                             const double* x2, const double* x3, const double* x4, const double* x5,
                             const double* x6);

// Intraday history and intraday indicators: date, time, interval, option, then up to five
// parameters.
LPXLOPER DispatchIntradayFormula(std::int32_t id, const char* symbol, const char* source, const double* x1,
                                 const double* x2, const double* x3, const double* x4, const double* x5,
                                 const double* x6, const double* x7, const double* x8, const double* x9);
LPXLOPER12 DispatchIntradayFormula12(std::int32_t id, const char* symbol, const char* source,
                                     const double* x1, const double* x2, const double* x3, const double* x4,
                                     const double* x5, const double* x6, const double* x7, const double* x8,
                                     const double* x9);

// Intraday ranges: start date, start time, end date, end time, interval, option, type.
LPXLOPER DispatchRangeIntradayFormula(std::int32_t id, const char* symbol, const char* source,
                                      const double* x1, const double* x2, const double* x3, const double* x4,
                                      const double* x5, const double* x6, const double* x7);
LPXLOPER12 DispatchRangeIntradayFormula12(std::int32_t id, const char* symbol, const char* source,
                                          const double* x1, const double* x2, const double* x3,
                                          const double* x4, const double* x5, const double* x6,
                                          const double* x7);

// Positions and accounts: account, symbol, source and one number.
LPXLOPER DispatchPositionFormula(std::int32_t id, const char* account, const char* symbol, const char* source,
                                 const double* x1);
LPXLOPER12 DispatchPositionFormula12(std::int32_t id, const char* account, const char* symbol,
                                     const char* source, const double* x1);
