#pragma once
// The option symbol formulas: jov2OptionSymbolConvert rewrites an option symbol from one source's
// form into another's; jov2OptionSymbolBuildCall / BuildPut build a call or put symbol for one
// source from root, expiry and strike. Computed inside the library from the arguments alone; the
// answer is a text, or "#SOURCE_FROM_ERROR", "#SOURCE_TO_ERROR" or "#ERROR".

#include <cstdint>

#include "platform/excel/xlcall.h"

class XlOperPair;

inline constexpr std::int32_t kOptionSymbolConvertId = 1000002;
inline constexpr std::int32_t kOptionSymbolBuildCallId = 1000003;
inline constexpr std::int32_t kOptionSymbolBuildPutId = 1000004;

// Sets the answer text of the formula `id`: for the conversion the symbol, the target (To Source)
// and the origin (From Source); for a build the root, the target (Source), a whole-day expiry
// date and the strike.
void ConvertOptionSymbol(XlOperPair& answer, std::int32_t id, const char* symbol, const char* target,
                         const char* origin, std::int32_t date, double strike);

LPXLOPER DispatchOptionSymbolConvert(const char* symbol, const char* fromSource, const char* toSource);
LPXLOPER12 DispatchOptionSymbolConvert12(const char* symbol, const char* fromSource, const char* toSource);
LPXLOPER DispatchOptionSymbolBuild(std::int32_t id, const char* root, const double* date,
                                   const double* strike, const char* source);
LPXLOPER12 DispatchOptionSymbolBuild12(std::int32_t id, const char* root, const double* date,
                                       const double* strike, const char* source);
