#pragma once
// The special-purpose formulas: the function wrappers jovFx and jovFxStatic, which name the
// formula to run by its text and pass up to nine values to it; the index formulas (one text and
// one number); the FinDynamics formulas (four texts); and jov2ReverseString, answered inside the
// library. Each dispatcher has a twin for the Excel 12 form, ending in 12.

#include <cstdint>

#include "platform/excel/xlcall.h"

inline constexpr std::int32_t kReverseStringId = 1000006;

LPXLOPER DispatchFxFormula(std::int32_t wrapperId, const char* fx, const char* symbol, const char* source,
                           LPXLOPER value1, LPXLOPER value2, LPXLOPER value3, LPXLOPER value4,
                           const double* value5, const double* value6, const double* value7,
                           const double* value8, const double* value9);
LPXLOPER12 DispatchFxFormula12(std::int32_t wrapperId, const char* fx, const char* symbol, const char* source,
                               LPXLOPER12 value1, LPXLOPER12 value2, LPXLOPER12 value3, LPXLOPER12 value4,
                               const double* value5, const double* value6, const double* value7,
                               const double* value8, const double* value9);

LPXLOPER DispatchIndexFormula(std::int32_t id, const char* symbol, const char* source, const char* text,
                              const double* number);
LPXLOPER12 DispatchIndexFormula12(std::int32_t id, const char* symbol, const char* source, const char* text,
                                  const double* number);

LPXLOPER DispatchFinDynamicsFormula(std::int32_t id, const char* symbol, const char* source,
                                    const char* text1, const char* text2, const char* text3,
                                    const char* text4);
LPXLOPER12 DispatchFinDynamicsFormula12(std::int32_t id, const char* symbol, const char* source,
                                        const char* text1, const char* text2, const char* text3,
                                        const char* text4);

LPXLOPER DispatchReverseString(const char* text);
LPXLOPER12 DispatchReverseString12(const char* text);
