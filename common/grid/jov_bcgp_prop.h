#pragma once
// CjovBCGPProp: a property-list item built from one field-catalogue entry, for the windows that
// show the fields of one record as a property list. Texts show as they are; numbers, dates and
// times through the owner's cell format, attached after the items are added (with none they
// show nothing). Typed text is read back as a number, or as a date for a date item, whose
// drop-down button opens a calendar.

#include <cstdint>
#include <functional>
#include <optional>

#include "common/grid/grid_calendar.h"
#include "platform/ui/property_item.h"
#include "platform/win/win_types.h"

class CFx;
class CGridCellFormat;

class CjovBCGPProp : public jov::ui::CBCGPProp {
  public:
    // Value types of the catalogue, and the item's own.
    static constexpr int kNone = -1;
    static constexpr int kDate = 4;
    static constexpr int kTime = 5;
    static constexpr int kDateTime = 6;
    static constexpr int kNumber5 = 7;
    static constexpr int kText = 10;
    static constexpr int kLeftText = 11;
    // Half a second, in days: a date this close to zero counts as empty.
    static constexpr double kHalfSecond = 0.5 / 86400.0;
    // Room left free on each side of the value's text, in pixels.
    static constexpr int kValueMargin = 3;

    // Opens a calendar for the item, as a visible popup with its top-left corner at a screen
    // point, showing a date (0: none) with its Today button; null when it cannot be created.
    using CalendarFactory =
        std::function<CjovBCGPCalendarPopup*(CjovBCGPProp& item, double date, POINT screenAt)>;
    // The width in pixels of a text in the list's font.
    using TextWidth = std::function<int(const CString& text)>;

    // Named by the entry's long label, with no description; typed edits only when the entry is
    // editable.
    CjovBCGPProp(const CFx& entry, jov::ui::PropValue value, std::intptr_t ownerData);
    // The same for the id of a family member, whose entry is the family's.
    CjovBCGPProp(const CFx& entry, std::int32_t fieldId, jov::ui::PropValue value, std::intptr_t ownerData);
    // An item that shows no catalogue field (field id -1): named as given, typed edits refused.
    CjovBCGPProp(const CString& name, jov::ui::PropValue value, int valueType, std::intptr_t ownerData);
    // An open calendar closes with the item, telling it nothing.
    ~CjovBCGPProp() override;

    int GetValueType() const { return valueType_; }
    void SetValueType(int valueType) { valueType_ = valueType; }
    std::int32_t GetFieldId() const { return fieldId_; }
    std::intptr_t GetOwnerData() const { return ownerData_; }
    bool IsDateItem() const { return dateItem_; }
    // The owner marks date fields; they get a drop-down button for the calendar.
    void SetDateItem(bool on) { dateItem_ = on; }
    bool IsEditedByCalendar() const { return editedByCalendar_; }
    // The owning window's cell format, not owned; the window points every item at it.
    void SetCellFormat(const CGridCellFormat* format) { cellFormat_ = format; }
    const CGridCellFormat* GetCellFormat() const { return cellFormat_; }

    // Texts (10, 11, -1) as they are; every other type through the cell format, by the item's
    // value type.
    CString FormatProperty() const override;

    // What the value's cell shows: the text, one line, vertically centred, in the cell narrowed
    // by the margin on both sides, cut with an ellipsis when too wide; left-aligned for type 11,
    // right-aligned otherwise. Nothing while the value is edited in place.
    struct ValueDrawing {
        CString text;
        RECT textRect;
        bool leftAligned;
    };
    std::optional<ValueDrawing> OnDrawValue(const RECT& valueRect, const TextWidth& textWidth);
    // Set by the last drawing: the whole text did not fit.
    bool IsValueTruncated() const { return valueTruncated_; }

    // A date item reads a date (date part only; unreadable text -1, empty text 0); a number item
    // reads a number (unreadable or empty text 0); types 5, 6 and 7 keep their value.
    bool TextToVar(const CString& text) override;
    // The value becomes x as a number; false when it held x already.
    bool SetDoubleValue(double x);
    // The value a record shows for the item's field: a text, a number, or nothing, which shows
    // empty whatever the item's type; false when the item showed that already.
    bool SetDisplayValue(const jov::ui::PropValue& value);

    // In-place editing: the editor's text is read when the value is taken from it.
    void BeginInPlaceEdit(std::function<CString()> editorText) { editorText_ = std::move(editorText); }
    void EndInPlaceEdit() { editorText_ = nullptr; }
    bool IsInPlaceEditing() const { return static_cast<bool>(editorText_); }
    // Takes the editor's text as the value; a text just as the item shows it leaves the value
    // as it is.
    bool OnUpdateValue();

    // The drop-down button of a date item (false for other items, whose button the list
    // handles): a second click closes the open calendar unchanged; otherwise the button goes
    // down and a calendar opens one pixel right of the item's left edge and one pixel below the
    // button, both given in the list's client coordinates, whose origin lies at listOrigin on
    // the screen.
    bool OnClickButton(const RECT& itemRect, const RECT& buttonRect, POINT listOrigin);
    // The toolkit's calendar (CjovBCGPCalendar) unless another factory is set.
    void SetCalendarFactory(CalendarFactory factory) { calendarFactory_ = std::move(factory); }
    bool IsButtonDown() const { return buttonDown_; }
    CjovBCGPCalendarPopup* GetOpenCalendar() const { return calendar_; }

    // The calendar's answer: a picked day (whole days count) or an empty date when it was
    // dismissed. The calendar closes; a day other than the value's is stored and the list told.
    // Nothing happens without an open calendar.
    bool OnDatePicked(double date);

  private:
    int valueType_;
    bool editedByCalendar_ = false;
    std::intptr_t ownerData_;
    std::int32_t fieldId_;
    bool dateItem_ = false;
    CjovBCGPCalendarPopup* calendar_ = nullptr;
    const CGridCellFormat* cellFormat_ = nullptr;
    bool valueTruncated_ = false;
    bool buttonDown_ = false;
    std::function<CString()> editorText_;
    CalendarFactory calendarFactory_;
};
