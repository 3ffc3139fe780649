#pragma once
// The built-in content of the field catalogue: the rows every catalogue is built from, and the
// tables derived from them when the program is compiled (the lower-case formula names and the
// id-to-position index). Read by CFieldCatalog; other code looks fields up through it.

#include <array>
#include <cstdint>
#include <span>

#include "platform/win/win_types.h"

namespace jov::catalogue {

// One plain entry, in the order of CFx's ten construction values.
struct CFxContentRow {
    LONG id;
    int indicatorKind;
    const wchar_t* functionName;
    const wchar_t* shortLabel;
    const wchar_t* longLabel;
    const wchar_t* category;
    int displayFormat;  // value type
    int valueKind;      // value class
    int gridFormat;     // format code
    int decimals;
};

// One indicator family, in the order of CFx::ConstructFamily's values.
struct CFamilyContentRow {
    int familyKind;
    int formatPreset;
    const wchar_t* baseName;
    int indicatorKind;
    const wchar_t* shortLabel;
    const wchar_t* longLabel;
    LONG fieldId;
    LONG indicatorId;
    LONG intradayHistoryId;
    LONG intradayId;
};

struct CIdRange {
    LONG first;
    LONG last;
};

inline constexpr int kPlainEntryCount = 2535;
inline constexpr int kFamilyEntryCount = 74;

// The id spans in which the lookup by id resolves plain entries through a dense index. Every
// plain entry lies in one of them except the twelve that are found by name only.
inline constexpr CIdRange kIndexedIdSpans[] = {
    {100, 377},     {1000, 1045},   {5001, 5019},   {6000, 6146},     {10000, 10179},
    {20000, 20179}, {30000, 30179}, {40000, 40117}, {50000, 50117},   {60000, 60117},
    {70000, 72207}, {80000, 80038}, {90000, 90150}, {100000, 102537}, {200000, 202537},
};

constexpr int IndexedSlotCount() {
    int count = 0;
    for (const CIdRange& span : kIndexedIdSpans) count += span.last - span.first + 1;
    return count;
}
inline constexpr int kIndexedSlotCount = IndexedSlotCount();

// Slot of an id in the dense index, or -1 outside every span.
constexpr int IndexedSlot(LONG id) {
    int base = 0;
    for (const CIdRange& span : kIndexedIdSpans) {
        if (id < span.first) return -1;
        if (id <= span.last) return base + (id - span.first);
        base += span.last - span.first + 1;
    }
    return -1;
}

// Position of each indexed id's plain entry, -1 where the id has none.
extern const std::array<std::int16_t, kIndexedSlotCount> kPlainPositionBySlot;

// Position of the plain entry that the lookup by id finds for an id, or -1.
inline int PlainEntryPosition(LONG id) {
    int slot = IndexedSlot(id);
    return slot < 0 ? -1 : kPlainPositionBySlot[slot];
}

const CFxContentRow& PlainEntryRow(int position);
// The formula name of a plain entry in lower case, and its length.
const wchar_t* PlainEntryLowerName(int position);
int PlainEntryLowerNameLength(int position);

std::span<const CFamilyContentRow> FamilyRows();
std::span<const CIdRange> EditableIdRanges();
std::span<const CIdRange> LiveIdRanges();

}  // namespace jov::catalogue
