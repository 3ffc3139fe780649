// The built-in content and the tables derived from it at compile time. Deriving the lower-case
// names and the id index here keeps the building of a catalogue free of text copies and searches:
// a plain entry only points at this content.

#include "common/catalogue/catalogue_content.h"

#include <array>
#include <iterator>

namespace jov::catalogue {

#include "common/catalogue/catalogue_content.inc"

namespace {

// The entries that the lookup by id does not find stand last: the two AAII items and the ten
// utility formulas, which are reached by name only.
constexpr int kFoundByNameOnlyCount = 12;
constexpr int kFoundByIdCount = kPlainEntryCount - kFoundByNameOnlyCount;

constexpr int Length(const wchar_t* text) {
    int n = 0;
    while (text[n] != L'\0') ++n;
    return n;
}

constexpr bool IsAscii(const wchar_t* text) {
    for (int i = 0; text[i] != L'\0'; ++i) {
        if (text[i] < 0 || text[i] > 0x7e) return false;
    }
    return true;
}

constexpr bool ContentIsAscii() {
    for (const CFxContentRow& row : kPlainEntryRows) {
        if (!IsAscii(row.functionName) || !IsAscii(row.shortLabel) || !IsAscii(row.longLabel) ||
            !IsAscii(row.category)) {
            return false;
        }
    }
    for (const CFamilyContentRow& row : kFamilyRows) {
        if (!IsAscii(row.baseName) || !IsAscii(row.shortLabel) || !IsAscii(row.longLabel)) return false;
    }
    return true;
}

constexpr bool LastEntriesAreFoundByNameOnly() {
    for (int p = kFoundByIdCount; p < kPlainEntryCount; ++p) {
        LONG id = kPlainEntryRows[p].id;
        if (id != 136 && id != 137 && id < 1000000) return false;
    }
    return true;
}

static_assert(std::size(kPlainEntryRows) == kPlainEntryCount);
static_assert(std::size(kFamilyRows) == kFamilyEntryCount);
// Lower-casing at compile time folds ASCII only, which is all the content holds.
static_assert(ContentIsAscii());
static_assert(LastEntriesAreFoundByNameOnly());

constexpr auto BuildPositionIndex() {
    std::array<std::int16_t, kIndexedSlotCount> index{};
    for (auto& position : index) position = -1;
    for (int p = 0; p < kFoundByIdCount; ++p) {
        int slot = IndexedSlot(kPlainEntryRows[p].id);
        if (slot >= 0) index[slot] = static_cast<std::int16_t>(p);
    }
    return index;
}

constexpr int FilledSlots(const std::array<std::int16_t, kIndexedSlotCount>& index) {
    int filled = 0;
    for (std::int16_t position : index) filled += position >= 0 ? 1 : 0;
    return filled;
}

constexpr int LowerPoolSize() {
    int size = 0;
    for (const CFxContentRow& row : kPlainEntryRows) size += Length(row.functionName) + 1;
    return size;
}

struct LowerNames {
    std::array<wchar_t, LowerPoolSize()> chars{};
    std::array<int, kPlainEntryCount> offset{};
    std::array<int, kPlainEntryCount> length{};
};

constexpr LowerNames BuildLowerNames() {
    LowerNames names;
    int next = 0;
    for (int p = 0; p < kPlainEntryCount; ++p) {
        const wchar_t* name = kPlainEntryRows[p].functionName;
        names.offset[p] = next;
        names.length[p] = Length(name);
        for (int i = 0; name[i] != L'\0'; ++i) {
            wchar_t c = name[i];
            names.chars[next++] = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        }
        names.chars[next++] = L'\0';
    }
    return names;
}

constinit const LowerNames kLowerNames = BuildLowerNames();

}  // namespace

constinit const std::array<std::int16_t, kIndexedSlotCount> kPlainPositionBySlot = BuildPositionIndex();

// Every entry found by id has a slot of its own: no id lies outside the spans, none is repeated.
static_assert(FilledSlots(BuildPositionIndex()) == kFoundByIdCount);

const CFxContentRow& PlainEntryRow(int position) { return kPlainEntryRows[position]; }

const wchar_t* PlainEntryLowerName(int position) { return &kLowerNames.chars[kLowerNames.offset[position]]; }

int PlainEntryLowerNameLength(int position) { return kLowerNames.length[position]; }

std::span<const CFamilyContentRow> FamilyRows() { return kFamilyRows; }

std::span<const CIdRange> EditableIdRanges() { return kEditableIdRanges; }

std::span<const CIdRange> LiveIdRanges() { return kLiveIdRanges; }

}  // namespace jov::catalogue
