#pragma once
// Which catalogue fields each script method serves. Fixed id lists decide first; only ids outside
// them fall back on the catalogue (indicator families added to it).

#include <span>

#include "platform/win/win_types.h"

class CFieldCatalog;

namespace jov::script {

// A closed range of field ids.
struct CIdRange {
    LONG first;
    LONG last;
};

bool IsDayValueField(LONG id);
bool IsDayTextField(LONG id);
bool IsAAIIField(LONG id);
bool IsIndexMembershipField(LONG id);
bool IsIntradayRangeField(LONG id);
bool IsIntradayValueField(const CFieldCatalog& catalogue, LONG id);
bool IsIntradayHistoryField(const CFieldCatalog& catalogue, LONG id);
bool IsHistoricalValueField(const CFieldCatalog& catalogue, LONG id);
bool IsHistoricalTextField(const CFieldCatalog& catalogue, LONG id);

// The fixed lists of the two historical tests (for their counts).
std::span<const CIdRange> HistoricalValueIds();
std::span<const CIdRange> HistoricalTextIds();
// How many ids the ranges hold.
int CountIds(std::span<const CIdRange> ranges);

}  // namespace jov::script
