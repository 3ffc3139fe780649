#pragma once
// The value layouts of a quote record. A layout, chosen from the record's source id, fixes how
// many value slots the record has (a primary and a secondary list) and which catalogue field id
// each slot holds. Slot lookup is a direct index from the field id: no map, no allocation.

#include <cstdint>

class CQuoteLayout {
  public:
    // Field ids at or above this bound never have a slot.
    static constexpr int kFieldLimit = 378;
    static constexpr int kCommonPrimaryCount = 18;
    static constexpr std::int16_t kNoSlot = -1;

    // The layout of a source id; a source without a layout gets the empty one (no slots).
    static const CQuoteLayout& ForSource(int sourceId);

    int PrimaryCount() const { return primaryCount_; }
    int SecondaryCount() const { return secondaryCount_; }
    int SlotCount() const { return primaryCount_ + secondaryCount_; }
    // Source 4 has Yahoo's sizes but no slot table.
    bool HasSlotTable() const { return hasSlotTable_; }

    // The index of the field's slot among all slots (primary slots first), or kNoSlot.
    int SlotOf(int fieldId) const {
        // A layout without a slot table holds kNoSlot for every field.
        if (fieldId < 0 || fieldId >= kFieldLimit) return kNoSlot;
        return slotOfField_[fieldId];
    }
    // The field id that a slot holds.
    int FieldAt(int slot) const { return fieldOfSlot_[slot]; }

    CQuoteLayout(const int* extraPrimary, int extraPrimaryCount, const int* secondary, int secondaryCount,
                 bool hasSlotTable);
    CQuoteLayout();

  private:
    int primaryCount_ = 0;
    int secondaryCount_ = 0;
    bool hasSlotTable_ = false;
    std::int16_t slotOfField_[kFieldLimit];
    std::int16_t fieldOfSlot_[128];
};
