#pragma once
// The AAII field catalogue's entries as constant rows, generated from the transcribed list by
// tools/gen_aaii_catalogue.py (which refuses to write when a count differs).

#include <cstddef>

namespace jov::aaii {

struct AAIICatalogueEntry {
    const char* name;
    const char* tableTag;
    const char* columnPattern;
    const char* typeLetter;
    int periodic;
    int maxPeriod;
    const char* description;
    const char* group;
};

inline constexpr std::size_t kAAIICatalogueSize = 1063;
extern const AAIICatalogueEntry kAAIICatalogueEntries[kAAIICatalogueSize];

}  // namespace jov::aaii
