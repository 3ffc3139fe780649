#pragma once
// CjovBCGPProp: a property-list item built from one field-catalogue entry, for the windows that
// show the fields of one record as a property list. Texts show as they are; numbers, dates and
// times through the owner's number format, attached after the items are added (with none they
// show nothing). Typed text is read back as a number, or as a date for a date item.

#include <cstdint>
#include <functional>

#include "platform/ui/property_item.h"

class CFx;

class CjovBCGPProp : public jov::ui::CBCGPProp {
  public:
    // Value types of the catalogue, and the item's own.
    static constexpr int kNone = -1;
    static constexpr int kDate = 4;
    static constexpr int kTime = 5;
    static constexpr int kDateTime = 6;
    static constexpr int kText = 10;
    static constexpr int kLeftText = 11;
    // Half a second, in days: a date this close to zero counts as empty.
    static constexpr double kHalfSecond = 0.5 / 86400.0;

    // The owner's number format: the text of a value of a value type. The owning window attaches
    // its cell format's formatting here.
    using NumberFormat = std::function<CString(double value, int valueType)>;

    // Named by the entry's long label, with no description; typed edits only when the entry is
    // editable.
    CjovBCGPProp(const CFx& entry, jov::ui::PropValue value, std::intptr_t ownerData);

    int GetValueType() const { return valueType_; }
    void SetValueType(int valueType) { valueType_ = valueType; }
    std::int32_t GetFieldId() const { return fieldId_; }
    std::intptr_t GetOwnerData() const { return ownerData_; }
    bool IsDateItem() const { return dateItem_; }
    // The owner marks date fields; they get a drop-down button for the calendar.
    void SetDateItem(bool on) { dateItem_ = on; }
    bool IsEditedByCalendar() const { return editedByCalendar_; }
    void SetNumberFormat(NumberFormat format) { numberFormat_ = std::move(format); }

    // Texts (10, 11, -1) as they are; every other type through the number format.
    CString FormatProperty() const override;
    // Left-aligned for type 11, right-aligned otherwise.
    bool IsLeftAligned() const { return valueType_ == kLeftText; }
    // A date item reads a date (date part only; unreadable text -1, empty text 0); a number item
    // reads a number (unreadable or empty text 0); types 5, 6 and 7 keep their value.
    bool TextToVar(const CString& text) override;
    // The value becomes x as a number; false when it held x already.
    bool SetDoubleValue(double x);
    // A day picked in the calendar (whole days; an empty date closes it unchanged): a change is
    // stored and the list is told.
    bool OnDatePicked(double date);

  private:
    int valueType_;
    bool editedByCalendar_ = false;
    std::intptr_t ownerData_;
    std::int32_t fieldId_;
    bool dateItem_ = false;
    NumberFormat numberFormat_;
};
